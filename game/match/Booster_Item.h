#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace tb {
class Text;
}

// The panel around booster shop items: the coin balance and the purchase pop-up.
class Booster_Item : public tb::Behaviour {
 public:
  tb::Ref<tb::Text> txtCoin;
  tb::Ref<tb::Text> eventbuy;  // pops up "<name> +1" after a purchase; hidden between purchases

  void onEnable() override;

  void showCoin();
  void playPurchase(std::string_view name);

 private:
  tb::Routine hidePurchase();
  tb::RoutineId hiding_ = 0;
};
