#pragma once
#include "game/fx/TextPool.h"

// The pop-up texts of blows: the struck limb's name and the attack kind.
class SkillTextManager : public TextPool {
 public:
  static inline SkillTextManager* Instance = nullptr;

  void start() override;
  void onDestroy() override;
  // Also writes the copy used to the log.
  tb::SceneObject* playEffect(tb::Vec3 pos, std::string_view txt);
};
