/*
 * Checks how SDL events become application events. A window or app event goes to the app listeners
 * as an AppEvent, and to behaviours as a paused or resumed message sent by name. Raw listeners get
 * the SDL event itself. Most tests feed events straight to the input system, while the last one
 * goes through SDL's own queue and needs a world step to fetch them.
 */
#include "engine/content/Registry.h"
#include "tests/input/InputFixture.h"

namespace {

// Counts the application messages the engine sends by name.
class PauseRecorder : public tb::Behaviour {
 public:
  int paused = 0, resumed = 0;
  void applicationPaused() { ++paused; }
  void applicationResumed() { ++resumed; }
};

}  // namespace

// The messages are looked up by name, so without these entries the two counters would stay at
// zero.
TB_COMPONENT(PauseRecorder) {
  type.method("applicationPaused", &PauseRecorder::applicationPaused)
      .method("applicationResumed", &PauseRecorder::applicationResumed);
}

namespace tb::test {
namespace {

class AppEvents : public InputFixture {};

TEST_F(AppEvents, FocusAndBackgroundReachListenersAndBehavioursOnce) {
  std::vector<AppEvent> heard;
  Input::addAppListener([&](AppEvent e) { heard.push_back(e); });
  SceneObject* root = world.create("Root");
  // Placed on a child object, so the message has to reach below the root.
  auto* rec = world.create("Child", root)->addComponent<PauseRecorder>();

  window(SDL_WINDOWEVENT_FOCUS_LOST);
  window(SDL_WINDOWEVENT_MINIMIZED);  // already unfocused: no second event
  EXPECT_FALSE(Input::hasFocus());
  window(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  input->handleEvent(e);
  EXPECT_TRUE(Input::inBackground());
  e.type = SDL_APP_DIDENTERFOREGROUND;
  input->handleEvent(e);
  e.type = SDL_QUIT;
  input->handleEvent(e);

  std::vector<AppEvent> expected = {AppEvent::FocusLost, AppEvent::FocusGained, AppEvent::EnteredBackground,
                                    AppEvent::EnteredForeground, AppEvent::QuitRequested};
  EXPECT_EQ(heard, expected);
  // One pause comes from the lost focus and one from entering the background; the minimise and the
  // quit add none.
  EXPECT_EQ(rec->paused, 2);
  EXPECT_EQ(rec->resumed, 2);
  EXPECT_TRUE(Input::quitRequested());
}

TEST_F(AppEvents, RawEventListenersHearEveryEventUntilRemoved) {
  std::vector<Uint32> a, b;
  // The id returned here is the handle for removal; the second listener is never removed and so
  // must hear the key release as well.
  int ida = Input::addEventListener([&](const SDL_Event& e) { a.push_back(e.type); });
  Input::addEventListener([&](const SDL_Event& e) { b.push_back(e.type); });
  key(SDL_SCANCODE_SPACE, true);
  Input::removeEventListener(ida);
  key(SDL_SCANCODE_SPACE, false);
  EXPECT_EQ(a, std::vector<Uint32>{SDL_KEYDOWN});
  EXPECT_EQ(b, (std::vector<Uint32>{SDL_KEYDOWN, SDL_KEYUP}));
}

#ifndef NDEBUG
TEST(AppEventsDeathTest, RemovingAListenerThatIsNotThereIsAProgrammingError) {
  // In this style the child process runs the test again from its start, so the add and the first
  // removal are repeated there before the fatal call.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int events = Input::addEventListener([](const SDL_Event&) {});
  Input::removeEventListener(events);
  EXPECT_DEATH(Input::removeEventListener(events), "not there");
  const int app = Input::addAppListener([](AppEvent) {});
  Input::removeAppListener(app);
  EXPECT_DEATH(Input::removeAppListener(app), "not there");
}
#endif

TEST_F(AppEvents, PumpedEventsFromSdlsQueueArrive) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  std::vector<Uint32> seen;
  Input::addEventListener([&](const SDL_Event& e) { seen.push_back(e.type); });
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  SDL_PushEvent(&e);
  world.step();
  // The queue may hold other events too, so the test looks for the key press instead of comparing
  // the whole list.
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<Uint32>(SDL_KEYDOWN)), seen.end());
  EXPECT_EQ(Input::axis("Vertical"), 1.0f);
  // The event still carries the W scancode, so changing the type is enough to release the same
  // key.
  e.type = SDL_KEYUP;
  SDL_PushEvent(&e);
  world.step();
  EXPECT_EQ(Input::axis("Vertical"), 0.0f);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace tb::test
