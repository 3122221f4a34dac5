#pragma once
#include <string>

#include "engine/core/Component.h"

// The short platform notice ("Sorry, No Network Connection!!").
class ToastMessage : public tb::Behaviour {
 public:
  static inline ToastMessage* Instance = nullptr;
  std::string toastString;

  void start() override;
  void onDestroy() override;

  void showToastOnUiThread(const std::string& text);
  void ShowToastMessage(const std::string& Message);
};
