/*
 * Stacks coloured items over the middle of the screen and reads the centre pixel to see which one
 * is on top. World sprites are ordered by sorting layer, then by order in the layer, then by
 * creation, and screen items come above them. The fixture adds a camera at the origin, where its
 * sprites are made, so they cover that pixel.
 */
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/render/RenderFixture.h"

namespace tb::test {
namespace {

class Sorting : public RenderFixture {
 protected:
  SpriteRenderer* sprite(const char* name, Color c, const char* layer, int order) {
    SceneObject* o = world.create(name);
    // Four units across and centred on the origin, so sprites made here overlap fully and the draw
    // order alone decides the centre pixel.
    o->transform().setLocalScale({4, 4, 1});
    auto* s = o->addComponent<SpriteRenderer>();
    s->color = c;
    s->sortingLayer = layer;
    s->orderInLayer = order;
    return s;
  }
  void SetUp() override {
    // The base creates the renderer, which the tests need as well as the camera added here.
    RenderFixture::SetUp();
    SceneObject* cam = world.create("Camera");
    cam->transform().setLocalPosition({0, 0, -10});
    cam->addComponent<Camera>();
  }
};

TEST_F(Sorting, LayerThenOrderThenCreationDecideWhatIsOnTop) {
  struct Case {
    const char* what;
    const char* layerA;
    int orderA;
    const char* layerB;
    int orderB;
    bool aOnTop;
  } cases[] = {
      {"higher order in the same layer", "Default", 5, "Default", 2, true},
      {"lower order in the same layer", "Default", -1, "Default", 0, false},
      {"higher layer beats any order", "Fighters", -1000, "Arena", 1000, true},
      {"lower layer loses", "Background", 0, "Default", 0, false},
      {"a tie goes to the later made (B)", "Effects", 3, "Effects", 3, false},
  };
  for (const Case& c : cases) {
    // A is made before B in each case, so a tie in layer and order has to show B.
    SpriteRenderer* a = sprite("A", {1, 0, 0, 1}, c.layerA, c.orderA);
    SpriteRenderer* b = sprite("B", {0, 0, 1, 1}, c.layerB, c.orderB);
    world.step();
    auto px = render->renderer().pixel(320, 180);
    EXPECT_TRUE(near(px, c.aOnTop ? 0xff0000 : 0x0000ff)) << c.what << ": got " << hex(px);
    // Both sprites go before the next case, or an old one in a higher layer could cover the new
    // pair.
    world.runtime().destroy(&a->object());
    world.runtime().destroy(&b->object());
    world.step();
  }
}

TEST_F(Sorting, OverlayItemsCoverWorldItemsOfAnyLayer) {
  sprite("Top world sprite", {1, 0, 0, 1}, "UI", 30000);
  render->addDrawer([](Painter& p) {
    // The square spans x 300 to 340 and y 160 to 200, around the centre pixel. Its low layer and
    // order count only among screen items, so it still covers the world sprite.
    p.rect(SpriteId::Box, {300, 160, 40, 40}, {0, 1, 0, 1}, DrawOrder::screen(-5, "Background"));
  });
  world.step();
  EXPECT_TRUE(near(render->renderer().pixel(320, 180), 0x00ff00));
}

TEST_F(Sorting, HalfTransparentSpriteBlendsOverTheOneBelow) {
  sprite("Below", {1, 0, 0, 1}, "Default", 0);
  sprite("Above", {0, 0, 1, 0.5f}, "Default", 1);
  world.step();
  auto px = render->renderer().pixel(320, 180);
  // Half of the blue goes over half of the remaining red: 255 * 0.5 is about 128 for both.
  EXPECT_NEAR(px[0], 128, 6);
  EXPECT_NEAR(px[2], 128, 6);
}

TEST_F(Sorting, OpacityAndAlphaZeroHideASprite) {
  SpriteRenderer* s = sprite("Faded", {1, 0, 0, 1}, "Default", 0);
  s->opacity = 0;
  world.step();
  // No quad is made at all, so a hidden sprite costs no drawing. Opacity and the colour's alpha
  // each have this effect alone.
  EXPECT_EQ(render->stats().quads, 0);
  s->opacity = 1;
  s->color.a = 0;
  world.step();
  EXPECT_EQ(render->stats().quads, 0);
}

TEST(SortingLayersNames, UnknownNamesAreReportedWithTheKnownOnes) {
  EXPECT_LT(SortingLayers::index("Background"), SortingLayers::index("Fighters"));
  EXPECT_LT(SortingLayers::index("Fighters"), SortingLayers::index("MyCanvas"));
  // index() reports an unknown name as -1, while indexOrDefault() falls back to the Default layer,
  // so a wrong name still gets a usable layer.
  EXPECT_EQ(SortingLayers::index("Nope"), -1);
  EXPECT_EQ(SortingLayers::indexOrDefault("Nope"), SortingLayers::index("Default"));
  // The message quotes the wrong name and lists known ones, so that a typing error is easy to
  // correct.
  std::string e = SortingLayers::check("Nope");
  EXPECT_NE(e.find("\"Nope\""), std::string::npos);
  EXPECT_NE(e.find("Fighters"), std::string::npos);
  EXPECT_EQ(SortingLayers::check("Arena"), "");
}

}  // namespace
}  // namespace tb::test
