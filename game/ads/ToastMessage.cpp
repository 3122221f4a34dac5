#include "game/ads/ToastMessage.h"

#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/platform/Notice.h"

void ToastMessage::start() { Instance = this; }

void ToastMessage::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

// The interface thread of this platform is the frame thread, so the display step runs at
// once; Notice::show may be called from any thread, as a phone's interface thread would.
void ToastMessage::showToastOnUiThread(const std::string& text) {
  toastString = text;
  tb::Log::info("Running on UI thread");
  tb::Notice::show(toastString);
}

void ToastMessage::ShowToastMessage(const std::string& Message) { showToastOnUiThread(Message); }

TB_COMPONENT(ToastMessage) { type.method("ShowToastMessage", &ToastMessage::ShowToastMessage); }
