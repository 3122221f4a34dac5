/*
 * Shows the coin balance and a purchase pop-up. Enabling the panel refreshes the coins and hides a
 * leftover pop-up; a purchase shows it, grows it from half to full size and schedules its hiding.
 */
#include "game/match/Booster_Item.h"

#include <string>

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Tween.h"
#include "engine/ui/Text.h"
#include "game/progress/CoinManager.h"

void Booster_Item::onEnable() {
  CoinManager::GetCoin();
  showCoin();
  if (eventbuy) eventbuy->object().setActive(false);
}

void Booster_Item::showCoin() {
  if (txtCoin) txtCoin->text = std::to_string(CoinManager::coin);
}

// Real time throughout: the shop is open while the match is frozen.
void Booster_Item::playPurchase(std::string_view name) {
  if (!eventbuy) return;
  tb::SceneObject& popup = eventbuy->object();
  eventbuy->text = std::string(name) + " +1";
  popup.setActive(true);
  popup.transform().setLocalScale({0.5f, 0.5f, 1});
  tb::Tween::scale(popup, {1, 1, 1}, 0.35f, tb::Ease::OutBack, tb::Tween::Clock::Real);
  // The earlier timer is stopped first: with purchases at 0 s and 1 s it would otherwise hide the
  // second pop-up at 1.5 s instead of 2.5 s.
  stopRoutine(hiding_);
  hiding_ = startRoutine(hidePurchase());
}

tb::Routine Booster_Item::hidePurchase() {
  co_await tb::waitRealSeconds(1.5);
  if (eventbuy) eventbuy->object().setActive(false);
}

TB_COMPONENT(Booster_Item) { type.field("txtCoin", &Booster_Item::txtCoin).field("eventbuy", &Booster_Item::eventbuy); }
