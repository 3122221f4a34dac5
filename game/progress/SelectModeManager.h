#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/progress/ButtonMode.h"
#include "game/progress/MODEINFO.h"

// The mode list: the menu's catalog of modes, one button each in the same order. Its start
// registers the catalog for the match scenes and totals the stars of every mode.
class SelectModeManager : public tb::Behaviour {
 public:
  static inline SelectModeManager* Instance = nullptr;
  std::vector<tb::Ref<ButtonMode>> bttnMode;
  std::vector<MODEINFO> modeINFO;

  void awake() override;
  void start() override;
  void onDestroy() override;

  // The record of `key`, or an empty one (no key, no levels) when the catalog lacks it.
  MODEINFO GetInfoMode(std::string_view key) const;
  std::string GetKeyNextMode(std::string_view key) const;
};
