#include "game/match/PauseGameScript.h"

#include "engine/content/Registry.h"

TB_COMPONENT(PauseGameScript) {
  type.custom("blockItem", [](PauseGameScript& p, const tb::Json& j, tb::BindContext& ctx) {
    if (!j.is_array() || j.size() != 3) return std::string("expected three object references");
    for (int i = 0; i < 3; ++i) {
      std::string e = tb::FieldReader<tb::Ref<tb::SceneObject>>::read(j[i], p.blockItem[i], ctx);
      if (!e.empty()) return e;
    }
    return std::string();
  });
}
