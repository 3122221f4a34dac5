#pragma once
#include <string>

#include "engine/core/Component.h"

// Link buttons with their own addresses: the privacy policy, the store page, more games.
class UICaller : public tb::Behaviour {
 public:
  std::string privacyPolicyLink;
  std::string rateUsLink;
  std::string moreGameLink;

  void PrivacyPolicy();
  void Rateus();
  void MoreGame();
};
