/*
 * Dresses the fighter from a list of skins that the content reader fills. awake picks a skin,
 * copies its sprite names onto the renderers and hands its colour to setup. This has to happen in
 * awake, because the limbs use that colour when they start.
 */
#include "game/ui/playerHeroSprites.h"

#include "engine/content/Registry.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprites.h"
#include "game/fighter/SetupScript.h"

using namespace tb;

void playerHeroSprites::awake() {
  if (imgsData.empty()) return;
  bool advanced = object().runtime().sceneName().find("Advanced") != std::string::npos;
  const DifferentHeros& skin = imgsData[advanced ? Random::range(0, static_cast<int>(imgsData.size())) : 0];
  // Sprites and renderers pair up by index and the shorter list ends the loop; an empty renderer
  // slot is skipped but still uses up its sprite.
  for (size_t i = 0; i < skin.imgs.size() && i < stickManImgs.size(); ++i)
    if (SpriteRenderer* r = stickManImgs[i].get()) r->sprite = skin.imgs[i];
  if (SetupScript* s = setup.get()) s->colorNormal = skin.color;
}

TB_COMPONENT(playerHeroSprites) {
  // Returns an error text, or an empty string on success. The first bad entry ends the reading,
  // with the skins before it already stored.
  type.custom("imgsData",
              [](playerHeroSprites& p, const Json& j, BindContext&) -> std::string {
                if (!j.is_array()) return "expected a list of skins";
                p.imgsData.assign(j.size(), {});
                for (size_t i = 0; i < j.size(); ++i) {
                  const Json& skin = j[i];
                  std::string at = "skin " + std::to_string(i) + ": ";
                  if (!skin.is_object() || !skin.contains("imgs") || !skin["imgs"].is_array())
                    return at + "expected {\"imgs\": [sprite names], \"color\": colour}";
                  for (const Json& s : skin["imgs"]) {
                    if (!s.is_string()) return at + "expected a sprite name";
                    if (std::string e = Sprites::check(s.get<std::string>()); !e.empty()) return at + e;
                    p.imgsData[i].imgs.push_back(s.get<std::string>());
                  }
                  // The colour is optional; a skin without one stays white.
                  if (skin.contains("color"))
                    if (std::string e = readColor(skin["color"], p.imgsData[i].color); !e.empty()) return at + e;
                }
                return "";
              })
      .field("stickManImgs", &playerHeroSprites::stickManImgs)
      .field("setup", &playerHeroSprites::setup);
}
