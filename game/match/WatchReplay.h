#pragma once
#include "engine/core/Component.h"

// The end screen's "watch replay" button: plays the match just played again, where it was
// played, and then the end screen is back as it was. It takes presses once the match's
// recording has ended, which is when the end screen shows.
class WatchReplay : public tb::Behaviour {
 public:
  void onEnable() override;
  void click_Watch();
};
