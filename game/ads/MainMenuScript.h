#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// The menu's privacy notice, shown until it is accepted or its page opened, and the links
// to the privacy policy, more games and the app's own store page; the global sound button.
class MainMenuScript : public tb::Behaviour {
 public:
  tb::Ref<tb::SceneObject> privacyPanel;
  tb::Ref<tb::SceneObject> soundOn;
  tb::Ref<tb::SceneObject> soundOff;

  void start() override;

  void Accept();
  void Visit();
  void PrivacyPolicy();
  void MoreGames();
  void RateUs();
  // Pauses or resumes all audio at once (not stored: it lasts for the process) and shows img on soundOn.
  void SoundController(const std::string& img);

 private:
  void showSoundState() const;
};
