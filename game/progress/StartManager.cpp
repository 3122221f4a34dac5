/*
 * Drives the menu scene as a set of panels switched on and off. No field records the current
 * panel: back() looks at which ones are active and picks the way out from that. awake() reads the
 * stored progress and writes the first-run defaults, then start() chooses between the start screen
 * and the level grid. The click methods are registered by name at the end, and the two that leave
 * for another scene go through the loadScene() routine, which comes back to a menu panel when that
 * scene is not available.
 */
#include "game/progress/StartManager.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "game/fighter/BadLogic.h"
#include "game/fx/EffectFadeCamera.h"
#include "game/fx/FadeScript.h"
#include "game/progress/CoinManager.h"
#include "game/progress/LevelManager.h"
#include "game/progress/RAMMode.h"
#include "game/progress/SelectModeManager.h"
#include "game/settings/MusicManager.h"

using tb::Preferences;

namespace {
// A panel reference left unset is skipped, so a menu without that panel still runs.
void show(const tb::Ref<tb::SceneObject>& panel, bool visible) {
  if (panel) panel->setActive(visible);
}
// An unset panel counts as hidden, which makes back() pass over it.
bool shown(const tb::Ref<tb::SceneObject>& panel) { return panel && panel->activeSelf(); }
}  // namespace

void StartManager::awake() {
  Instance = this;
  tb::Time::scale = 1.0f;
  // Either source is enough to open on the level grid: a stored "ToLevel" of 1 or the flag in
  // RAMMode.
  loadLevel = Preferences::getInt("ToLevel") == 1 || RAMMode::toLevels;
  // The flag is static and outlives the scene, so it is used up here. Left set, it would send the
  // next menu load to the level grid as well.
  RAMMode::toLevels = false;
  // Any value other than 1 counts as a first run. firstStartInitialisation() stores the 1, so
  // later runs skip it.
  firstTimePlayGame = Preferences::getInt("FirstTimePlayGame") != 1;
  // Has to come before GetCoin(), so that a new install's 50 coins are stored when the balance is
  // loaded.
  if (firstTimePlayGame) firstStartInitialisation();
  CoinManager::GetCoin();
}

// Hides the panels that lie over the menu first, then shows one base panel. GUIDaily and
// GUIOverlays are not touched and keep the state they have in the scene.
void StartManager::start() {
  show(GUIBoosters, false);
  show(GUIComingSoon, false);
  show(GUIContinue, false);
  show(GUIExit, false);
  show(GUIOptions, false);
  if (!loadLevel) {
    show(GUIStart, true);
    show(GUISelectMode, false);
    show(GUISelect, false);
    fadeIn(1.0f);
  } else {
    // The grid gets the info of the mode named in RAMMode before it is shown. If either manager is
    // absent the grid still opens, without that info being set.
    if (LevelManager::Instance && SelectModeManager::Instance)
      LevelManager::Instance->_setInfo(SelectModeManager::Instance->GetInfoMode(RAMMode::nameMode));
    activeLevelManager();
  }
  if (MusicManager::Instance) MusicManager::Instance->playClipBG();
  CoinManager::GetToltalStar();
}

void StartManager::update() {
  tb::EventSystem* events = tb::EventSystem::of(object().runtime());
  if (events && events->backPressed()) back();
}

void StartManager::onDestroy() {
  // Clears the pointer only while it is still this object's, so a newer manager that has already
  // registered itself in awake() is kept.
  if (Instance == this) Instance = nullptr;
}

// The defaults of a new install, made durable by one flush at the end.
void StartManager::firstStartInitialisation() {
  const tb::Date today = tb::LocalDate::today();
  Preferences::setInt("FirstTimePlayGame", 1);
  Preferences::setInt("Classic1", 4);
  Preferences::setInt("COIN", 50);
  Preferences::setInt("MUSIC", 1);
  Preferences::setInt("SOUND", 1);
  Preferences::setInt("VIBRATION", 0);
  Preferences::setInt("BOOSTER_HEALTH", 1);
  Preferences::setInt("BOOSTER_STRENGH", 1);
  Preferences::setInt("BOOSTER_KILL", 1);
  // The first day is stored as day 1 of the count, dated by day and month without the year.
  Preferences::setInt("DAYLATE", today.day);
  Preferences::setInt("MONTHLATE", today.month);
  Preferences::setInt("DAYCOUNT", 1);
  Preferences::setFloat("GAMESPEED", 1.0f);
  // Read back right after it is stored, so the speed in memory and the setting agree at 1.0 from
  // the first run on.
  BadLogic::speedVelocity = Preferences::getFloat("GAMESPEED");
  Preferences::setInt("Classicunlocked", 1);
  Preferences::flush();
}

void StartManager::fadeIn(float seconds) {
  if (fade) fade->loadIn(seconds);
}

// Callers here pass only 0 or 1. Without a camera effect the panels switch all the same.
void StartManager::cameraMove(int target) {
  if (EffectFadeCamera::Instance) EffectFadeCamera::Instance->PlayEffect(target);
}

// Swaps GUIStart for GUIContinue and touches no other panel, so a caller coming from elsewhere
// must hide its own panel. modeMan_back() does so, and loadScene() uses this as its way back.
void StartManager::one_player() {
  fadeIn(0.25f);
  cameraMove(0);
  show(GUIContinue, true);
  show(GUIStart, false);
}

void StartManager::click_Back_Continue() {
  fadeIn(0.25f);
  cameraMove(1);
  show(GUIContinue, false);
  show(GUIStart, true);
}

// Hides the three sibling panels instead of assuming which one was up, because it is also reached
// from the level grid through levelMan_clickBack().
void StartManager::activeSelectMode() {
  tb::Time::scale = 1.0f;
  show(GUIContinue, false);
  show(GUIStart, false);
  show(GUISelect, false);
  show(GUISelectMode, true);
  fadeIn(0.25f);
  cameraMove(0);
}

void StartManager::levelMan_clickBack() { activeSelectMode(); }

void StartManager::modeMan_back() {
  show(GUIStart, false);
  // one_player() does not hide this panel, so without this line it would stay up together with
  // GUIContinue.
  show(GUISelectMode, false);
  one_player();
}

// Only shows the grid and does not choose a mode. On the way through start() the mode's info has
// been set just before.
void StartManager::activeLevelManager() {
  show(GUIContinue, false);
  show(GUISelectMode, false);
  show(GUIStart, false);
  show(GUISelect, true);
  fadeIn(0.25f);
  cameraMove(1);
}

// The panels go down at once while the scene change waits in the routine, so back() finds neither
// of them during that wait.
void StartManager::click_EndlessMode() {
  fadeIn(0.5f);
  cameraMove(1);
  show(GUIStart, false);
  show(GUIContinue, false);
  startRoutine(loadScene("EndlessMode"));
}

void StartManager::click_2Player() {
  fadeIn(0.25f);
  cameraMove(1);
  show(GUIStart, false);
  show(GUIContinue, false);
  startRoutine(loadScene("2 Player"));
}

// The coroutine keeps only the pointer across its wait, so the name must outlive the call. Both
// callers pass string literals.
tb::Routine StartManager::loadScene(const char* scene) {
  if (MusicManager::Instance) MusicManager::Instance->stopMusic();
  // Counted in real time, so the wait ends whatever the time scale is.
  co_await tb::waitRealSeconds(0.25);
  // Only a content loader that lacks the scene leads to the notice. With no loader at all the
  // check is skipped and the load is tried.
  if (!object().runtime().content() || object().runtime().content()->hasScene(scene)) {
    tb::SceneManager::load(scene);
    co_return;
  }
  // The campaign does not hold this scene yet: back to the hub with the notice.
  one_player();
  showComingSoon();
}

// Opens over the panel that is up without hiding it, which is why back() tests GUIOptions before
// the base panels.
void StartManager::click_Options() {
  show(GUIOptions, true);
  show(GUIComingSoon, false);
}

void StartManager::click_Back_Options() {
  fadeIn(0.25f);
  cameraMove(1);
  show(GUIOptions, false);
  show(GUIStart, true);
  show(GUIComingSoon, false);
}

void StartManager::click_Boosters() {
  fadeIn(0.25f);
  cameraMove(1);
  show(GUIBoosters, true);
  show(GUIComingSoon, false);
}

// click_Boosters() hid no base panel, so none has to be shown again here.
void StartManager::clik_Back_Boosters() {
  fadeIn(0.25f);
  cameraMove(0);
  show(GUIBoosters, false);
  show(GUIComingSoon, false);
}

// Goes all the way to the start screen and closes GUIContinue too, while back() only hides the
// notice and leaves the panel beneath as it was.
void StartManager::click_Back_ComingSoon() {
  show(GUIComingSoon, false);
  fadeIn(0.25f);
  cameraMove(1);
  show(GUIContinue, false);
  show(GUIStart, true);
}

void StartManager::click_Exit() {
  show(GUIExit, true);
  show(GUIComingSoon, false);
}

// Does not end the program itself but raises an event that asks for it.
void StartManager::click_Yes_Exit() { tb::Input::raise(tb::AppEvent::QuitRequested); }

void StartManager::click_No_Exit() {
  show(GUIExit, false);
  show(GUIComingSoon, false);
}

// Hides the start screen alone; the other panels keep their state.
void StartManager::offAll() { show(GUIStart, false); }

void StartManager::fade_LoadOut(float duration) {
  if (fade) fade->loadOut(duration);
}

void StartManager::showComingSoon() { show(GUIComingSoon, true); }

// Escape or the gamepad's back button: the way each panel's back button goes.
void StartManager::back() {
  // The tests run from the topmost panel down and the first hit returns, so one press closes one
  // thing. With GUIOptions open over GUIStart, the first press runs click_Back_Options(), the
  // second click_Exit() and the third click_No_Exit().
  for (const auto& overlay : GUIOverlays)
    if (shown(overlay)) return show(overlay, false);
  if (shown(GUIComingSoon)) return show(GUIComingSoon, false);
  if (shown(GUIExit)) return click_No_Exit();
  if (shown(GUIDaily)) return show(GUIDaily, false);
  if (shown(GUIOptions)) return click_Back_Options();
  if (shown(GUIBoosters)) return clik_Back_Boosters();
  if (shown(GUISelect)) return levelMan_clickBack();
  if (shown(GUISelectMode)) return modeMan_back();
  if (shown(GUIContinue)) return click_Back_Continue();
  if (shown(GUIStart)) return click_Exit();
}

// The methods registered here take no arguments; fade_LoadOut(), which needs a duration, is not
// among them.
TB_COMPONENT(StartManager) {
  type.field("GUIStart", &StartManager::GUIStart)
      .field("GUISelectMode", &StartManager::GUISelectMode)
      .field("GUISelect", &StartManager::GUISelect)
      .field("GUIContinue", &StartManager::GUIContinue)
      .field("GUIComingSoon", &StartManager::GUIComingSoon)
      .field("GUIExit", &StartManager::GUIExit)
      .field("GUIOptions", &StartManager::GUIOptions)
      .field("GUIBoosters", &StartManager::GUIBoosters)
      .field("GUIDaily", &StartManager::GUIDaily)
      .field("GUIOverlays", &StartManager::GUIOverlays)
      .field("fade", &StartManager::fade)
      .method("one_player", &StartManager::one_player)
      .method("click_Back_Continue", &StartManager::click_Back_Continue)
      .method("activeSelectMode", &StartManager::activeSelectMode)
      .method("levelMan_clickBack", &StartManager::levelMan_clickBack)
      .method("modeMan_back", &StartManager::modeMan_back)
      .method("activeLevelManager", &StartManager::activeLevelManager)
      .method("click_EndlessMode", &StartManager::click_EndlessMode)
      .method("click_2Player", &StartManager::click_2Player)
      .method("click_Options", &StartManager::click_Options)
      .method("click_Back_Options", &StartManager::click_Back_Options)
      .method("click_Boosters", &StartManager::click_Boosters)
      .method("clik_Back_Boosters", &StartManager::clik_Back_Boosters)
      .method("click_Back_ComingSoon", &StartManager::click_Back_ComingSoon)
      .method("click_Exit", &StartManager::click_Exit)
      .method("click_Yes_Exit", &StartManager::click_Yes_Exit)
      .method("click_No_Exit", &StartManager::click_No_Exit)
      .method("offAll", &StartManager::offAll)
      .method("showComingSoon", &StartManager::showComingSoon);
}
