/*
 * Activates its object, restarts the animator and then sets the title, so a call while the pop-up
 * still shows plays it again. A missing animator or label is skipped.
 */
#include "game/progress/EventAnimBuyCompleted.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animator.h"

void EventAnimBuyCompleted::setTextCoin(const std::string& text) {
  object().setActive(true);
  if (auto* animator = object().getComponent<tb::Animator>()) animator->rebind();
  if (txtTitle) txtTitle->text = text;
}

TB_COMPONENT(EventAnimBuyCompleted) {
  type.field("txtTitle", &EventAnimBuyCompleted::txtTitle).method("setTextCoin", &EventAnimBuyCompleted::setTextCoin);
}
