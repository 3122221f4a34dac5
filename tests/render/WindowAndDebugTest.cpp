/*
 * Checks two things through rendered pixels and real SDL events: that collider outlines appear
 * only while debug drawing is on, and that a window resize, F11 and a quit request reach the
 * window and the camera. The outline test steps a world and reads pixels back from the fixture's
 * renderer. The window test builds its own world on a real window and passes events straight to
 * handleEvent, since no event loop runs here.
 */
#include <SDL.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "tests/render/RenderFixture.h"

namespace tb::test {
namespace {

class PhysicsOutlines : public RenderFixture {};

TEST_F(PhysicsOutlines, DrawnOnlyWhileDebugDrawingIsOn) {
  SceneObject* cam = world.create("Camera");
  cam->transform().setLocalPosition({0, 0, -10});
  cam->addComponent<Camera>()->backgroundColor = Color::black();
  SceneObject* box = world.create("Box");
  box->addComponent<BoxCollider>()->setSize({4, 4});
  auto* physics = world.runtime().system<PhysicsSystem>();
  ASSERT_NE(physics, nullptr);
  // The box's right edge at x = 2 world units: 640 / 2 + 2 * 36 pixels, give or take a pixel.
  auto edge = [&] {
    // Brightness is the plain sum of the colour channels, and the brightest of five columns wins,
    // so an outline shifted by rounding is still found.
    std::array<uint8_t, 4> brightest{};
    for (int x = 390; x <= 394; ++x) {
      auto p = render->renderer().pixel(x, 180);
      if (p[0] + p[1] + p[2] > brightest[0] + brightest[1] + brightest[2]) brightest = p;
    }
    return brightest;
  };
  world.step();
  EXPECT_TRUE(near(edge(), 0x000000));
  physics->setDebugDraw(true);
  world.step();
  auto px = edge();
  EXPECT_GT(px[0] + px[1] + px[2], 120) << "an outline on the collider's edge, got " << hex(px);
  EXPECT_TRUE(near(render->renderer().pixel(320, 180), 0x000000)) << "outlines only, not filled";
}

// The SDL window on the dummy video driver: the view keeps its height and follows the width.
TEST(WindowTest, ResizingChangesTheViewWidthAndF11TogglesFullscreen) {
  std::string error;
  auto window = Window::open({}, error);
  ASSERT_NE(window, nullptr) << error;
  EXPECT_EQ(Window::current(), window.get());
  // Declared after the window so that it is destroyed first, taking the renderer made by the
  // window with it.
  TestWorld world;
  auto* render = world.runtime().addSystem(std::make_unique<RenderSystem>(world.runtime(), window->createRenderer()));
  SceneObject* camObject = world.create("Camera");
  auto* cam = camObject->addComponent<Camera>();
  cam->orthographicSize = 5;
  world.step();
  EXPECT_EQ(Screen::size(), Vec2(1280, 720));
  EXPECT_NEAR(cam->viewSize().x, 17.778f, 1e-3f);

  SDL_SetWindowSize(window->sdl(), 1440, 720);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  window->handleEvent(e);
  world.step();
  EXPECT_EQ(render->renderer().width(), 1440);
  // The height stays twice the orthographic size, 10 units, so 1440 / 720 * 10 gives 20 wide where
  // 1280 / 720 * 10 gave 17.778.
  EXPECT_NEAR(cam->viewSize().x, 20.0f, 1e-3f);
  EXPECT_NEAR(cam->viewSize().y, 10.0f, 1e-5f);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_F11;
  window->handleEvent(key);
  EXPECT_TRUE(window->isFullscreen());
  window->handleEvent(key);
  EXPECT_FALSE(window->isFullscreen());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  window->handleEvent(quit);
  EXPECT_TRUE(window->closeRequested());
  world.runtime().destroy(camObject);
  world.step();
}

}  // namespace
}  // namespace tb::test
