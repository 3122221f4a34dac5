/*
 * Each handler opens an address that comes from the component's registered fields, so the links
 * are changed in content and not in code. The registered names tie content to this class.
 */
#include "game/ads/UICaller.h"

#include "engine/content/Registry.h"
#include "engine/platform/AddressOpener.h"

void UICaller::PrivacyPolicy() { tb::AddressOpener::open(privacyPolicyLink); }

void UICaller::Rateus() { tb::AddressOpener::open(rateUsLink); }

void UICaller::MoreGame() { tb::AddressOpener::open(moreGameLink); }

TB_COMPONENT(UICaller) {
  type.field("privacyPolicyLink", &UICaller::privacyPolicyLink)
      .field("rateUsLink", &UICaller::rateUsLink)
      .field("moreGameLink", &UICaller::moreGameLink)
      .method("PrivacyPolicy", &UICaller::PrivacyPolicy)
      .method("Rateus", &UICaller::Rateus)
      .method("MoreGame", &UICaller::MoreGame);
}
