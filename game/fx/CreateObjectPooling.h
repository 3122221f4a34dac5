#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// A fixed-size pool of deactivated copies of one effect template, made when the pool's
// object is created and reused first-free from index 0.
class CreateObjectPooling : public tb::Behaviour {
 public:
  std::string pref;  // template name under content/resources/
  std::vector<tb::Ref<tb::SceneObject>> objectsPool;
  int maxnumOb = 0;

  void awake() override;
  void khoitao();
  // Shows the first free copy at pos; null when every copy is busy (the request is dropped).
  tb::SceneObject* _ChooseEffect(tb::Vec3 pos);
};
