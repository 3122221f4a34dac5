#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

class BoosterScript;

// The booster kinds, indexed the same way everywhere.
enum BoosterKind : int { BOOSTER_INDEX_HEALTH = 0, BOOSTER_INDEX_STRENGH = 1, BOOSTER_INDEX_KILL = 2 };

// Spends the player's boosters during a match: health heals fully, strength doubles the
// player's blows on enemies for the rest of the match (both once per match), kill kills every
// enemy half a real second later. An empty booster opens the shop screen instead.
class BoosterManager : public tb::Behaviour {
 public:
  // A booster has been used in this match (fails "Don't use any booster").
  static inline bool UsedSkill = false;
  static constexpr const char* keys[3] = {"BOOSTER_HEALTH", "BOOSTER_STRENGH", "BOOSTER_KILL"};

  tb::Ref<BoosterScript> boosterHealth, boosterStrengh, boosterKill;
  std::array<int32_t, 3> values{};
  tb::Ref<tb::SceneObject> boosterscreen;  // the shop; may be absent

  void awake() override;
  void start() override { setInfoValues(); }

  void ActiveBooster(int index);
  void setInfoValues();
  // Halts the match (time scale 0) for the shop screen.
  void PauseGame();
  void CloseDialouge(tb::SceneObject* panel);
  // The shop screen's close control: closes `boosterscreen`.
  void CloseDialouge() { CloseDialouge(boosterscreen.get()); }
  tb::Routine delayBOOSTER_KILL();

  static void resetForTests() { UsedSkill = false; }

 private:
  void readStock();
  BoosterScript* button(int index) const;
  // Takes one booster of `index`, persists the stock and resumes the match.
  void spend(int index);
};
