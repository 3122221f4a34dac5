#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// A pool of pop-up texts made on the first frame; texts shown at once stack downwards by
// slot index. The blow texts and the coin texts are two of these.
class TextPool : public tb::Behaviour {
 public:
  std::string pref;  // text template name under content/resources/
  std::vector<tb::Ref<tb::SceneObject>> Gos;
  int maxNum = 0;

  // Shows txt on the first free copy i at (pos.x, pos.y - 0.5 i, 0); null when all are busy.
  tb::SceneObject* playEffect(tb::Vec3 pos, std::string_view txt);

 protected:
  void makeCopies();
};
