/*
 * Asks effect pools and a text pool for copies and judges the result by counting lit pixels in the
 * rendered frame. The fixture adds a camera of known size, so a world point can be turned into a
 * window of pixels to count. Both tests measure a spot while the effect plays and again once its
 * time is up, and the first also measures it before the request.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/fx/CreateObjectPooling.h"
#include "game/fx/SkillTextManager.h"
#include "tests/render/RenderFixture.h"

namespace tb::test {
namespace {

// The effect templates drawn by the offscreen renderer over a black view 20 x 11.25 units.
class EffectLook : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    SceneObject* camObject = world.runtime().createDetached("Camera");
    camObject->tag = "MainCamera";
    camObject->transform().setPosition({0, 0, -10});
    auto* cam = camObject->addComponent<Camera>();
    cam->orthographicSize = 5.625f;
    cam->backgroundColor = Color::black();
    world.runtime().attach(camObject, nullptr);
  }
  // Pixels brighter than black within `radius` world units of `at`.
  int litAround(Vec2 at, float radius) {
    Camera* cam = Camera::main(world.runtime());
    const float perUnit = 1.0f / cam->unitsPerPixel(Screen::size());
    Vec3 c = cam->worldToScreen(Vec3(at), Screen::size());
    // Rounded down to whole pixels; the window scanned is a square of side 2r + 1, not a disc.
    const int r = static_cast<int>(radius * perUnit);
    int n = 0;
    for (int y = static_cast<int>(c.y) - r; y <= static_cast<int>(c.y) + r; ++y)
      for (int x = static_cast<int>(c.x) - r; x <= static_cast<int>(c.x) + r; ++x) {
        if (x < 0 || y < 0 || x >= Screen::width() || y >= Screen::height()) continue;
        auto p = render->renderer().pixel(x, y);
        // The sum of the three channels decides, so {30, 30, 30} gives 90 and is not counted,
        // while {31, 30, 30} is.
        if (p[0] + p[1] + p[2] > 90) ++n;
      }
    return n;
  }
};

TEST_F(EffectLook, EveryEffectShowsWhereItIsAskedForAndGoesAway) {
  struct Case {
    const char* pref;
    Vec2 at;
  };
  const Case cases[] = {{"fx/HitBurst", {-7, 2.5f}}, {"fx/HitRing", {-2, 2.5f}}, {"fx/BlockSmoke", {3, 2.5f}},
                        {"fx/DeathBurst", {-5, -2.5f}}, {"fx/DeathRing", {1, -2.5f}}};
  std::vector<SceneObject*> shown;
  // The spots lie at least 5 units apart, so a window of radius 1 or 1.5 never takes in a
  // neighbour's spot.
  for (const Case& c : cases) {
    SceneObject* pool = world.runtime().createDetached(std::string("Pool ") + c.pref);
    auto* p = pool->addComponent<CreateObjectPooling>();
    p->pref = c.pref;
    p->maxnumOb = 1;
    world.runtime().attach(pool, nullptr);
    world.step();
    EXPECT_EQ(litAround(c.at, 1.0f), 0) << c.pref << " drawn before it was asked for";
    shown.push_back(p->_ChooseEffect(Vec3(c.at)));
  }
  // By now the first effect has already run through the four steps taken for the later pools, so
  // it must last longer than the last one to be seen here.
  world.step(2);
  for (const Case& c : cases) EXPECT_GT(litAround(c.at, 1.0f), 40) << c.pref << " not visible";
  world.advanceRealTime(1.5);
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_FALSE(shown[i]->activeSelf()) << cases[i].pref;
    EXPECT_EQ(litAround(cases[i].at, 1.5f), 0) << cases[i].pref << " left something on screen";
  }
}

TEST_F(EffectLook, PopUpTextIsDrawnAtItsPointForOneSecond) {
  auto* texts = world.create("Texts")->addComponent<SkillTextManager>();
  texts->pref = "fx/TextSkill";
  texts->maxNum = 2;
  world.step();
  texts->playEffect({-3, 0, 0}, "HEAD PUNCH");
  world.step(15);
  EXPECT_GT(litAround({-3, 0}, 1.0f), 40);
  // A spot 8 units away must stay dark, which shows that the lit pixels come from the text and not
  // from the whole view.
  EXPECT_EQ(litAround({5, 0}, 1.0f), 0);
  world.advanceRealTime(1.0);
  EXPECT_EQ(litAround({-3, 0}, 2.0f), 0);
}

}  // namespace
}  // namespace tb::test
