#include "game/progress/TotalStarLabel.h"

#include <string>

#include "engine/content/Registry.h"
#include "game/progress/CoinManager.h"

// The totals are made by the mode list in the menu's first frame, so the label follows them.
void TotalStarLabel::update() {
  if (!txtStar || shown_ == CoinManager::totalStar) return;
  shown_ = CoinManager::totalStar;
  txtStar->text = std::to_string(shown_);
}

TB_COMPONENT(TotalStarLabel) { type.field("txtStar", &TotalStarLabel::txtStar); }
