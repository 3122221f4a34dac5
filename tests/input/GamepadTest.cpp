/*
 * Drives the input system with virtual SDL controllers, from the stick or d-pad up to the named
 * axes. A test attaches a pad, sets its raw state and steps the world, after which the axes are
 * read. One test has both pads attached before the input system exists, the other attaches a pad
 * afterwards, so both ways of finding a pad are covered.
 */
#include "tests/input/InputFixture.h"

namespace tb::test {
namespace {

// Real SDL game controllers on SDL's virtual joystick driver.
class Gamepad : public ::testing::Test {
 protected:
  // SDL's controller part must be running before an InputSystem is made, so this fixture does not
  // derive from InputFixture, and each test builds its own world.
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    for (SDL_Joystick* j : sticks) SDL_JoystickClose(j);
    for (int d : devices) SDL_JoystickDetachVirtual(d);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  SDL_Joystick* attach() {
    // The axis and button counts are SDL's full controller sets, so the SDL_CONTROLLER_ constants
    // can be used directly as indices on the virtual stick.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(device, 0) << SDL_GetError();
    devices.push_back(device);
    SDL_Joystick* j = SDL_JoystickOpen(device);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    sticks.push_back(j);
    return j;
  }
  std::vector<int> devices;
  std::vector<SDL_Joystick*> sticks;
};

TEST_F(Gamepad, FirstPadSteersPlayerOneAndTheSecondPlayerTwo) {
  SDL_Joystick* first = attach();
  SDL_Joystick* second = attach();
  // Local to the test body, so the world and its input system are gone before TearDown closes the
  // sticks and shuts SDL's controller part down.
  TestWorld world;
  auto* input = world.runtime().addSystem(std::make_unique<InputSystem>(world.runtime()));
  world.step();
  ASSERT_EQ(input->gamepadCount(), 2u);

  // The dead zone is 0.15. A raw 3000 is about 0.09 and reads as 0, while 16384 is about 0.5 and
  // becomes 0.35 / 0.85, or about 0.41, so the value starts from 0 at the edge of the zone without
  // a jump.
  struct Case {
    const char* what;
    Sint16 x1, y1, x2, y2;
    Vec2 p1, p2;
  } cases[] = {
      {"at rest", 0, 0, 0, 0, {0, 0}, {0, 0}},
      {"stick right on pad one", 32767, 0, 0, 0, {1, 0}, {0, 0}},
      {"stick pushed up (SDL's y is down) on pad two", 0, 0, 0, -32768, {0, 0}, {0, 1}},
      {"inside the dead zone", 3000, -3000, 0, 0, {0, 0}, {0, 0}},
      {"half way is rescaled past the dead zone", 16384, 0, 0, 0, {(0.5f - 0.15f) / 0.85f, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, c.x1);
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTY, c.y1);
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTX, c.x2);
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_LEFTY, c.y2);
    world.step();
    EXPECT_NEAR(Input::axis("Horizontal"), c.p1.x, 2e-3f) << c.what;
    EXPECT_NEAR(Input::axis("Vertical"), c.p1.y, 2e-3f) << c.what;
    EXPECT_NEAR(Input::axis("Horizontal2"), c.p2.x, 2e-3f) << c.what;
    EXPECT_NEAR(Input::axis("Vertical2"), c.p2.y, 2e-3f) << c.what;
  }
  // The stick is centred first, so that the d-pad alone can account for the -1.
  SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  world.step();
  EXPECT_NEAR(Input::axis("Horizontal"), -1, 1e-5f) << "the d-pad steers too";
}

TEST_F(Gamepad, APadConnectedLaterIsPickedUpFromItsEvent) {
  TestWorld world;
  auto* input = world.runtime().addSystem(std::make_unique<InputSystem>(world.runtime()));
  world.step();
  EXPECT_EQ(input->gamepadCount(), 0u);
  SDL_Joystick* pad = attach();
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  // The pad has to be announced by its event and opened before its stick can be read, and two
  // steps leave room for both.
  world.step(2);
  EXPECT_EQ(input->gamepadCount(), 1u);
  EXPECT_NEAR(Input::axis("Horizontal"), -1, 1e-4f);
}

}  // namespace
}  // namespace tb::test
