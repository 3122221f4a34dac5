#pragma once
#include <string>

#include "engine/core/Component.h"

// Set-up of the third ad network, which reports through event texts sent by name to this
// object: an approved reward pays the pressed watch button; a failed load asks again.
class ThirdNetworkInitailizer : public tb::Behaviour {
 public:
  void start() override;
  void onThirdNetworkEventReceived(const std::string& ev);
};
