#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

// A horizontal list of buttons that, once let go, glides until the button nearest its centre
// sits on it. While keys steer the focus into the list, it glides to the button nearest the
// focus instead, so a list wider than the screen can be walked without a pointer.
class ScrollRectSnap_CS : public tb::Behaviour {
 public:
  tb::Ref<tb::RectTransform> panel;
  std::vector<tb::Ref<tb::Button>> bttn;
  tb::Ref<tb::RectTransform> center;
  std::vector<float> distance;
  bool dragging = false;
  int bttnDistance = 0;
  int minButtonNum = 0;

  void start() override;
  void update() override;
  void StartDrag() { dragging = true; }
  void EndDrag() { dragging = false; }
  void LerpToBttn(int position);

 private:
  int focusedButton() const;
};
