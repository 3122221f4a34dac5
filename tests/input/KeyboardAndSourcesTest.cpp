/*
 * Checks how held keys and the other input sources combine into a steering direction for each
 * player. The keyboard tests send key events, refresh and then read the axes. The last test needs
 * no InputSystem: it writes the manual, touch and autopilot values directly and reads back which
 * one wins.
 */
#include "tests/input/InputFixture.h"

namespace tb::test {
namespace {

class Keyboard : public InputFixture {};

TEST_F(Keyboard, KeysGiveTheExpectedAxes) {
  // One over the square root of two: the length of each part of a diagonal of length 1.
  constexpr float d = 0.70710677f;
  struct Case {
    const char* what;
    std::vector<SDL_Scancode> held;
    Vec2 p1, p2;
  } cases[] = {
      {"nothing", {}, {0, 0}, {0, 0}},
      {"W is up", {SDL_SCANCODE_W}, {0, 1}, {0, 0}},
      {"arrow left", {SDL_SCANCODE_LEFT}, {-1, 0}, {0, 0}},
      {"S and D diagonal, normalised", {SDL_SCANCODE_S, SDL_SCANCODE_D}, {d, -d}, {0, 0}},
      {"A and D cancel", {SDL_SCANCODE_A, SDL_SCANCODE_D}, {0, 0}, {0, 0}},
      {"A and the left arrow together stay at -1", {SDL_SCANCODE_A, SDL_SCANCODE_LEFT}, {-1, 0}, {0, 0}},
      {"player two's I", {SDL_SCANCODE_I}, {0, 0}, {0, 1}},
      {"player two's J and K", {SDL_SCANCODE_J, SDL_SCANCODE_K}, {0, 0}, {-d, -d}},
      {"both players at once", {SDL_SCANCODE_UP, SDL_SCANCODE_L}, {0, 1}, {1, 0}},
  };
  for (const Case& c : cases) {
    // The keys are pressed together and read after a single refresh. Releasing them needs no
    // refresh of its own, because the next case refreshes before it reads.
    for (SDL_Scancode k : c.held) key(k, true);
    input->refresh();
    Vec2 a = axes(1), b = axes(2);
    EXPECT_NEAR(a.x, c.p1.x, 1e-5f) << c.what;
    EXPECT_NEAR(a.y, c.p1.y, 1e-5f) << c.what;
    EXPECT_NEAR(b.x, c.p2.x, 1e-5f) << c.what;
    EXPECT_NEAR(b.y, c.p2.y, 1e-5f) << c.what;
    for (SDL_Scancode k : c.held) key(k, false);
  }
  input->refresh();
  EXPECT_EQ(axes(1), Vec2(0, 0)) << "releasing every key returns to rest";
}

TEST_F(Keyboard, LosingFocusReleasesHeldKeys) {
  key(SDL_SCANCODE_D, true);
  input->refresh();
  EXPECT_EQ(Input::axis("Horizontal"), 1.0f);
  // No key-up is sent for D: the system has to drop held keys itself, or the player would keep
  // walking after a switch to another window.
  window(SDL_WINDOWEVENT_FOCUS_LOST);
  input->refresh();
  EXPECT_EQ(Input::axis("Horizontal"), 0.0f);
}

TEST(InputSources, TheLongestSourceWinsAndAxesStayInRange) {
  TestWorld world;
  EXPECT_EQ(Input::axis("Sideways"), 0.0f) << "an unknown axis";
  Input::setAxis("Horizontal", 3.0f);
  EXPECT_EQ(Input::axis("Horizontal"), 1.0f) << "clamped";
  Input::setAxis("Horizontal", 0.2f);
  Input::setSource(Input::Source::Touch, 1, {0, -0.5f});
  // The winner is taken whole, not mixed axis by axis, so the manual 0.2 on the horizontal axis
  // vanishes as well.
  EXPECT_EQ(Input::steering(1), Vec2(0, -0.5f)) << "touch is longer than the manual 0.2";
  Input::setAutopilot(1, {3, 4});
  // {3, 4} has length 5, so it becomes {0.6, 0.8} with its direction kept.
  EXPECT_NEAR(Input::axis("Horizontal"), 0.6f, 1e-5f) << "the autopilot direction is clamped to length 1";
  EXPECT_NEAR(Input::axis("Vertical"), 0.8f, 1e-5f);
  EXPECT_EQ(Input::steering(2), Vec2(0, 0)) << "player two is separate";
  Input::clearAutopilot(1);
  EXPECT_FALSE(Input::hasAutopilot(1));
  // The autopilot only hides the touch value; once cleared, the touch steers again without being
  // set anew.
  EXPECT_EQ(Input::steering(1), Vec2(0, -0.5f));
  // A NaN must not reach the axes, so this direction is passed over and the touch value shows
  // through.
  Input::setAutopilot(1, {NAN, 1});
  EXPECT_EQ(Input::steering(1), Vec2(0, -0.5f)) << "a non-finite direction steers nowhere";
}

}  // namespace
}  // namespace tb::test
