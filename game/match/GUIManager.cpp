/*
 * Drives a match through a few flags: BadLogic::pause, win and lose, shared with the rest of the
 * game, and private ones that let the countdown, the result and the exit happen once each. The
 * scene starts paused with the clock at 0; SkipMission begins the camera zoom, and the HUD's
 * countdown ends in offReady, which lets the fight run. OnCompleted or OnLose then opens the
 * result through openResult. The scene-changing buttons go through leave(), which completes a
 * pending unlock before a scene is loaded. Waits use real seconds because the game clock may be
 * stopped.
 */
#include "game/match/GUIManager.h"

#include "engine/content/ContentLoader.h"
#include "engine/content/Registry.h"
#include "engine/core/ProcessRecords.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/ui/EventSystem.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/PlayerMovement.h"
#include "game/fx/FadeScript.h"
#include "game/fx/SlowMotionScript.h"
#include "game/match/EndGameScript.h"
#include "game/match/EnemiesManager.h"
#include "game/match/GUIScreenSpace.h"
#include "game/match/MissionManager.h"
#include "game/match/PauseGameScript.h"
#include "game/match/SoloModeManager.h"
#include "game/progress/RAMMode.h"
#include "game/settings/MusicManager.h"

using namespace tb;

namespace {
constexpr int kMenuBuildIndex = 1;

// The speed that play returns to after a stop: the slow-motion script's own scale when there is
// one, otherwise 1.
float normalTimeScale() { return SlowMotionScript::Instance ? SlowMotionScript::Instance->timeScale : 1.0f; }

void stopMusic() {
  if (MusicManager::Instance) MusicManager::Instance->stopMusic();
}

void pauseMusicBG(bool paused) {
  if (!MusicManager::Instance || !MusicManager::Instance->admusicBG) return;
  if (paused)
    MusicManager::Instance->admusicBG->pause();
  else
    MusicManager::Instance->admusicBG->unPause();
}

void setCamNormal() {
  if (SlowMotionScript::Instance) SlowMotionScript::Instance->SetCamNormal();
}
}  // namespace

void GUIManager::awake() {
  if (!fadeScript) fadeScript = object().getComponentInChildren<FadeScript>(true);
  // The first live manager keeps the slot; a later one takes over only if the registered one has
  // been destroyed.
  if (!Instance || Instance->destroyed()) Instance = this;
  // Detached so that moveToCamera, which moves this object, does not carry the child along.
  if (transform().childCount() > 0) transform().child(0)->setParent(nullptr);
  // Every level load takes the game speed, however it was entered (level grid, next, replay).
  BadLogic::speedVelocity = Preferences::getFloat("GAMESPEED");
  // Cleared at creation so that nothing of this scene can see the last match's result.
  BadLogic::win = BadLogic::lose = BadLogic::boosterStengh = false;
  // Stays set through the mission panel and the countdown until offReady clears it.
  BadLogic::pause = true;
}

void GUIManager::onEnable() {
  if (endGameScript) endGameScript->object().setActive(true);
  if (pauseGameScript) pauseGameScript->object().setActive(true);
  if (MissionPanel) MissionPanel->setActive(true);
}

// Decides how the countdown gets triggered. Endless, versus and replayed matches hide the mission
// panel and start by themselves after half a second; otherwise the player is shown the tutorial or
// the panel first.
void GUIManager::start() {
  if (btnJoyLeft) {
    joystickIsLeft = Preferences::getInt("JOY_LEFT") != 0;
    setInfoJoy();
  }
  if (Camera* c = Camera::main(object().runtime())) cam = &c->transform();
  startRoutine(delayFix());

  if (EndlessMode || RAMMode::replayLevel || TwoPlayerSolo) {
    if (MissionPanel) MissionPanel->setActive(false);
    startRoutine(delay_ReplayLevel());
    // Consumed here, so the request made by click_Restart covers a single load.
    RAMMode::replayLevel = false;
  } else {
    // True means the tutorial may be shown: a stored 0 gives true, any other stored value gives
    // false.
    NeverShowAgain = Preferences::getInt("NEVERSHOWAGAIN") == 0;
    // The tutorial shows the mission panel again when it closes; without one the panel starts the match.
    ContentLoader* content = object().runtime().content();
    if (NeverShowAgain && content && content->hasTemplate("canvasTutorial") && instantiate("canvasTutorial"))
      if (MissionPanel) MissionPanel->setActive(false);
  }

  Preferences::setString("MODE_CONTINUE", RAMMode::nameMode);
  // std::atoi yields 0 for a level name that does not begin with a number.
  Preferences::setInt("LEVEL_CONTINUE", std::atoi(RAMMode::nameLevel.c_str()));
  Preferences::flush();
  // Taken once on entry, because moveToNextLevel may change the current level before the exits ask
  // whether this was the last one.
  endMode = RAMMode::isLastLevel();
  SlowMotionScript::setClock(0.0f);
}

// Escape or the gamepad's back button pauses a running fight and resumes a paused one.
void GUIManager::update() {
  EventSystem* events = EventSystem::of(object().runtime());
  if (!events || !events->backPressed()) return;
  const std::string state = matchState();
  if (state == "fighting")
    click_Pause();
  else if (state == "paused" && pauseGameScript && pauseGameScript->object().activeSelf())
    click_UnPause();
}

void GUIManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Waits a quarter of a second before fading in, then stops the clock again in case something
// started it meanwhile.
Routine GUIManager::delayFix() {
  co_await waitRealSeconds(0.25);
  if (fadeScript) fadeScript->loadIn(0.5f);
  SlowMotionScript::setClock(0.0f);
}

Routine GUIManager::delay_ReplayLevel() {
  co_await waitRealSeconds(0.5);
  SkipMission();
}

// Leaves the game paused with the clock untouched; the fight begins later, when the countdown
// calls offReady.
void GUIManager::SkipMission() {
  if (countdownStarted_) return;  // one countdown per scene, whichever trigger comes first
  countdownStarted_ = true;
  if (SlowMotionScript::Instance) SlowMotionScript::Instance->startCamZoom();
  if (MusicManager::Instance) MusicManager::Instance->PlayClip();
}

void GUIManager::offReady() {
  SlowMotionScript::setClock(normalTimeScale());
  BadLogic::pause = false;
  if (MissionPanel) MissionPanel->setActive(false);
}

void GUIManager::moveToCamera() {
  if (!cam) return;
  Vec3 p = transform().position();
  Vec3 c = cam->position();
  // Follows the camera in x and y but keeps its own z, so its depth in the scene does not change.
  transform().setPosition({c.x, c.y, p.z});
}

void GUIManager::showPlayControls(bool shown) {
  if (GUIScreenSpace::Instance) GUIScreenSpace::Instance->showPlayControls(shown);
}

// Sets both the pause flag and a clock of 0: the flag is what matchState and the HUD timer read,
// the clock stops whatever runs on game time. A versus match shows its own pause view through
// SoloModeManager.
void GUIManager::click_Pause() {
  if (EnemiesManager::Instance) EnemiesManager::Instance->findeEnemies();
  pauseMusicBG(true);
  BadLogic::pause = true;
  moveToCamera();
  showPlayControls(false);
  if (TwoPlayerSolo) {
    if (SoloModeManager::Instance) SoloModeManager::Instance->clickPause();
  } else if (pauseGameScript) {
    pauseGameScript->object().setActive(true);
  }
  SlowMotionScript::setClock(0.0f);
  setCamNormal();
}

void GUIManager::click_UnPause() {
  pauseMusicBG(false);
  BadLogic::pause = false;
  // Restores the slow-motion script's scale rather than a plain 1, so a match that runs at another
  // speed resumes at that speed.
  SlowMotionScript::setClock(normalTimeScale());
  if (!TwoPlayerSolo && pauseGameScript) pauseGameScript->object().setActive(false);
  showPlayControls(true);
}

// Halts the match by the flag alone: the clock is set to 1, unlike in click_Pause, so game time
// goes on.
void GUIManager::NoBooster() {
  pauseMusicBG(true);
  BadLogic::pause = true;
  showPlayControls(false);
  SlowMotionScript::setClock(1.0f);
  setCamNormal();
}

void GUIManager::Findenemies() {
  if (EnemiesManager::Instance) EnemiesManager::Instance->findeEnemies();
}

void GUIManager::applicationPaused() {
  // Tested first so that losing focus during the countdown, an existing pause or a result does not
  // open the pause panel.
  if (matchState() == "fighting") click_Pause();
}

// What both results do first: the music off, the game halted, the manager at the camera; a
// versus match announces its winner instead of an end screen. True when the end screen shows.
bool GUIManager::openResult(const char* versusWinner) {
  // Set before anything else, since it makes OnCompleted and OnLose ignore further reports. It is
  // set for versus matches too, so matchState then says "end screen" although the end screen is
  // not opened.
  endScreenShown_ = true;
  // The match is over: what "watch replay" plays ends here.
  if (auto* recorder = object().runtime().system<tb::ReplayRecorder>()) recorder->endMatch();
  stopMusic();
  BadLogic::pause = true;
  moveToCamera();
  if (TwoPlayerSolo) {
    if (SoloModeManager::Instance) SoloModeManager::Instance->_OnEndGame(versusWinner);
    return false;
  }
  if (endGameScript) endGameScript->object().setActive(true);
  return true;
}

void GUIManager::OnCompleted() {
  if (endScreenShown_) return;
  // False in a versus match, which therefore records no missions and unlocks no mode.
  if (openResult("2")) {
    if (endGameScript) endGameScript->onWin();
    if (MissionManager::Instance) MissionManager::Instance->_setAllMisssion(true, RAMMode::nameMode, RAMMode::nameLevel);
    if (endMode) RAMMode::unlockNextMode();
  }
  setCamNormal();
}

void GUIManager::OnLose() {
  if (endScreenShown_) return;
  if (openResult("1")) {
    if (endGameScript) endGameScript->_onLose(EndlessMode);
    // A loss during a replay leaves the missions alone, whereas a win is passed on even in a
    // replay.
    if (!RAMMode::replay && MissionManager::Instance)
      MissionManager::Instance->_setAllMisssion(false, RAMMode::nameMode, RAMMode::nameLevel);
  }
  setCamNormal();
}

// Only marks the unlock as due and starts a 0.2 s timer; finishUnlock does the work, called by the
// timer or by an exit, whichever comes first.
void GUIManager::unlockLevel() {
  unlockPending_ = true;
  startRoutine(delayLoadNext());
}

Routine GUIManager::delayLoadNext() {
  co_await waitRealSeconds(0.2);
  finishUnlock();
}

// An exit pressed within the unlock step's 0.2 s still leaves with the next level open and current.
void GUIManager::finishUnlock() {
  if (!unlockPending_) return;
  // Cleared before moving on so that the level advances once. With an exit pressed at 0.1 s,
  // leave() advances it, and the timer at 0.2 s finds nothing pending.
  unlockPending_ = false;
  RAMMode::moveToNextLevel(endMode);
}

void GUIManager::fadeOut(float seconds) {
  if (fadeScript) {
    fadeScript->object().setActive(true);
    fadeScript->loadOut(seconds);
  }
}

// The scene name is taken by value because the routine outlives the call that started it and needs
// its own copy after the wait.
Routine GUIManager::delayLoadScene(std::string scene, float realSeconds) {
  co_await waitRealSeconds(realSeconds);
  BadLogic::speedVelocity = Preferences::getFloat("GAMESPEED");
  ContentLoader* content = object().runtime().content();
  // A level the campaign does not have yet leads back to the menu rather than nowhere.
  if (content && content->buildIndexOf(scene) < 0) {
    SceneManager::load(kMenuBuildIndex);
    co_return;
  }
  SceneManager::load(scene);
}

// The first exit pressed wins; later presses while the fade runs are ignored.
bool GUIManager::leave() {
  if (leaving_) return false;
  leaving_ = true;
  // Has to run before the caller picks a destination, since it changes which level is current.
  finishUnlock();
  return true;
}

void GUIManager::click_NextLevel() {
  if (!leave()) return;
  fadeOut(0.15f);
  // levelScene() is evaluated after leave(), so a pending unlock already counts and the name is
  // that of the next level. The wait matches the length of the fade.
  startRoutine(delayLoadScene(RAMMode::levelScene(), 0.15f));
}

void GUIManager::click_Restart() {
  if (!leave()) return;
  // Read by start() of the reloaded scene, which then skips the mission panel and the tutorial.
  RAMMode::replayLevel = true;
  BadLogic::speedVelocity = Preferences::getFloat("GAMESPEED");
  const int index = SceneManager::activeSceneIndex();
  // A negative index means the active scene has no build index, so it is reloaded by name.
  if (index >= 0)
    SceneManager::load(index);
  else
    SceneManager::load(SceneManager::activeSceneName());
}

void GUIManager::click_ToLevels() {
  if (!leave()) return;
  stopMusic();
  fadeOut(0.15f);
  startRoutine(delayLoad_ToLevel());
}

Routine GUIManager::delayLoad_ToLevel() {
  co_await waitRealSeconds(0.15);
  // The last level of a mode has no following level to open here; OnCompleted unlocks the next
  // mode instead.
  if (BadLogic::win && !endMode) RAMMode::openCurrentLevel();
  RAMMode::toLevels = true;  // the menu opens on the level grid
  SceneManager::load(kMenuBuildIndex);
}

void GUIManager::ToMainMenu() {
  if (!leave()) return;
  stopMusic();
  fadeOut(0.15f);
  startRoutine(delay_loadTomenu());
}

Routine GUIManager::delay_loadTomenu() {
  // Lasts 0.1 s longer than the fade started by ToMainMenu, so the fade is over before the load.
  co_await waitRealSeconds(0.25);
  SceneManager::load(kMenuBuildIndex);
}

// The direct way to the menu: no fade, no wait and no call to stop the music.
void GUIManager::Click_ToHome() {
  if (!leave()) return;
  SceneManager::load(kMenuBuildIndex);
}

void GUIManager::revivePlayer() {
  if (!BadLogic::lose || !endScreenShown_) return;  // only the lose screen offers a revive
  // Reset so that a second death can open the lose screen again; otherwise OnLose would return at
  // once.
  endScreenShown_ = false;
  if (endGameScript) endGameScript->object().setActive(false);
  BadLogic::lose = false;
  BadLogic::pause = false;
  if (MusicManager::Instance) MusicManager::Instance->playClipBG();
  SlowMotionScript::setClock(normalTimeScale());
  if (PlayerMovement::Instance) PlayerMovement::Instance->revivePlayer();
}

void GUIManager::setInfoJoy() {
  if (GUIScreenSpace::Instance) GUIScreenSpace::Instance->changeToLeft(!joystickIsLeft);
  // Each button is shown while the other side is selected, so the visible one offers the change.
  if (btnJoyLeft) btnJoyLeft->setActive(!joystickIsLeft);
  if (btnJoyRight) btnJoyRight->setActive(joystickIsLeft);
}

void GUIManager::changeJoyToLeft() {
  // Choosing the side already in use writes nothing to the preferences.
  if (joystickIsLeft) return;
  joystickIsLeft = true;
  Preferences::setInt("JOY_LEFT", 1);
  Preferences::flush();
  setInfoJoy();
}

void GUIManager::changeJoyToRight() {
  if (!joystickIsLeft) return;
  joystickIsLeft = false;
  Preferences::setInt("JOY_LEFT", 0);
  Preferences::flush();
  setInfoJoy();
}

// The order of the tests matters because several flags can hold at once. The pause flag is also
// set before and during the countdown, so "entering" and "countdown" are tested ahead of it. "won"
// and "lost" cover the time between the result flag and the end screen.
std::string GUIManager::matchState() const {
  if (endScreenShown_) return "end screen";
  if (BadLogic::win) return "won";
  if (BadLogic::lose) return "lost";
  if (!countdownStarted_) return "entering";
  if (SlowMotionScript::Instance && SlowMotionScript::Instance->camstart) return "countdown";
  return BadLogic::pause ? "paused" : "fighting";
}

// A static field outlives the scene and its manager, so it needs an explicit reset.
void GUIManager::resetForTests() { tempText = 0; }

TB_PROCESS_RECORD_KEPT(GUIManager, GUIManager::tempText);

TB_COMPONENT(GUIManager) {
  // The strings are separate from the C++ names: renaming a member does not change the name it is
  // registered under.
  type.field("endGameScript", &GUIManager::endGameScript)
      .field("pauseGameScript", &GUIManager::pauseGameScript)
      .field("MissionPanel", &GUIManager::MissionPanel)
      .field("fadeScript", &GUIManager::fadeScript)
      .field("modeBoxer", &GUIManager::modeBoxer)
      .field("EndlessMode", &GUIManager::EndlessMode)
      .field("TwoPlayerSolo", &GUIManager::TwoPlayerSolo)
      .field("btnJoyLeft", &GUIManager::btnJoyLeft)
      .field("btnJoyRight", &GUIManager::btnJoyRight)
      .method("SkipMission", &GUIManager::SkipMission)
      .method("click_Pause", &GUIManager::click_Pause)
      .method("click_UnPause", &GUIManager::click_UnPause)
      .method("NoBooster", &GUIManager::NoBooster)
      .method("Findenemies", &GUIManager::Findenemies)
      .method("click_NextLevel", &GUIManager::click_NextLevel)
      .method("click_Restart", &GUIManager::click_Restart)
      .method("click_ToLevels", &GUIManager::click_ToLevels)
      .method("ToMainMenu", &GUIManager::ToMainMenu)
      .method("Click_ToHome", &GUIManager::Click_ToHome)
      .method("revivePlayer", &GUIManager::revivePlayer)
      .method("changeJoyToLeft", &GUIManager::changeJoyToLeft)
      .method("changeJoyToRight", &GUIManager::changeJoyToRight)
      .method("applicationPaused", &GUIManager::applicationPaused);
}
