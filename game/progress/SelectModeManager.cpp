/*
 * Reads the mode records from scene data, then on start links them in catalog order, sets up their
 * buttons and publishes the result. The field reader fills `modeINFO`; start() adds the following
 * keys before anything copies a record. RAMMode then receives the whole catalog and CoinManager
 * the star total.
 */
#include "game/progress/SelectModeManager.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "game/progress/CoinManager.h"
#include "game/progress/RAMMode.h"

template <>
struct tb::FieldReader<MODEINFO> {
  // Returns an empty string on success, otherwise the first error. Fields the record leaves out
  // keep their defaults.
  static std::string read(const Json& j, MODEINFO& m, BindContext& ctx) {
    if (!j.is_object()) return "expected a mode record {\"keyMode\": ..., \"maxLevel\": ...}";
    for (auto& [k, v] : j.items()) {
      std::string e;
      if (k == "keyMode") e = FieldReader<std::string>::read(v, m.keyMode, ctx);
      else if (k == "nameUI") e = FieldReader<std::string>::read(v, m.nameUI, ctx);
      else if (k == "maxLevel") e = FieldReader<int>::read(v, m.maxLevel, ctx);
      else if (k == "price") e = FieldReader<int>::read(v, m.price, ctx);
      else if (k == "imageMode") e = FieldReader<std::string>::read(v, m.imageMode, ctx);
      else if (k == "imageColor") e = FieldReader<Color>::read(v, m.imageColor, ctx);
      else if (k == "indexMode") e = FieldReader<int>::read(v, m.indexMode, ctx);
      else if (k == "keyNext") e = FieldReader<std::string>::read(v, m.keyNext, ctx);
      else
        e = "unknown field \"" + std::string(k) + "\" (a mode has keyMode, nameUI, maxLevel, price, imageMode, imageColor, "
            "indexMode, keyNext)";
      // Prefixed with the field's name, so a bad price reads "price: ..." followed by the inner
      // error.
      if (!e.empty()) return std::string(k) + ": " + e;
    }
    return "";
  }
};

void SelectModeManager::awake() {
  if (!Instance) Instance = this;
}

void SelectModeManager::onDestroy() {
  // A second list that never took the slot must not clear the first one's.
  if (Instance == this) Instance = nullptr;
}

void SelectModeManager::start() {
  // Written first, so each button's copy of its record carries the following mode as well.
  for (size_t i = 0; i + 1 < modeINFO.size(); ++i) modeINFO[i].keyNext = modeINFO[i + 1].keyMode;
  if (bttnMode.size() != modeINFO.size())
    tb::Log::warning("mode list \"" + object().path() + "\": " + std::to_string(bttnMode.size()) + " buttons for " +
                     std::to_string(modeINFO.size()) + " modes; the extra ones are left out");
  int total = 0;
  // With 3 buttons and 4 modes, the fourth gets no button and adds no stars, yet is still
  // registered below.
  for (size_t i = 0; i < bttnMode.size() && i < modeINFO.size(); ++i)
    if (ButtonMode* b = bttnMode[i].get()) {
      b->_SETUP(modeINFO[i]);
      total += b->numStarActive;
    }
  RAMMode::CreateClould(modeINFO);
  // Assigned rather than added, so returning to the menu does not count the same stars twice.
  CoinManager::totalStar = total;
  CoinManager::UpTotalStar();
}

MODEINFO SelectModeManager::GetInfoMode(std::string_view key) const {
  // Searches only modes paired with a button slot, even an empty one.
  for (size_t i = 0; i < bttnMode.size() && i < modeINFO.size(); ++i)
    if (modeINFO[i].keyMode == key) return modeINFO[i];
  return {};
}

// Empty for an unknown key; the last mode keeps whatever its own record gave.
std::string SelectModeManager::GetKeyNextMode(std::string_view key) const { return GetInfoMode(key).keyNext; }

TB_COMPONENT(SelectModeManager) {
  type.field("bttnMode", &SelectModeManager::bttnMode).field("modeINFO", &SelectModeManager::modeINFO);
}
