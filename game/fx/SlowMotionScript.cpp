/*
 * Drives the global time scale and the camera's orthographic size through a match. Creation and
 * the first frame set the opening size and freeze the clock, and update touches neither while
 * camstart or the pause flag is set. Otherwise update rewrites the scale every frame from
 * slowOnHit, so hits and deaths work by setting flags and starting routines that clear them. Those
 * routines wait in real time, because game-time waits would stretch with the clock they control.
 */
#include "game/fx/SlowMotionScript.h"

#include <algorithm>

#include "engine/content/Registry.h"
#include "engine/core/Time.h"
#include "game/fighter/BadLogic.h"
#include "game/match/GUIScreenSpace.h"

using namespace tb;

// Published at creation, not on the first frame: the start trigger may run first.
void SlowMotionScript::awake() {
  Instance = this;
  if (!cam) cam = Camera::main(object().runtime());
  setSize(ortgSizeStart);
  // Keeps the zoom floor from exceeding the opening size: a floor of 35 with an opening size of 30
  // becomes 30.
  ortgSizeMin = std::min(ortgSizeMin, ortgSizeStart);
}

void SlowMotionScript::start() {
  if (!cam) {
    // A second try for a camera that awake could not find; the size is set again because setSize
    // does nothing without one.
    cam = Camera::main(object().runtime());
    setSize(ortgSizeStart);
  }
  camstart = true;
  setClock(0.0f);
}

void SlowMotionScript::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SlowMotionScript::setClock(float scale) {
  Time::scale = scale;
  Time::fixedDelta = Time::referenceStep * scale;
}

float SlowMotionScript::size() const { return cam ? cam->orthographicSize : 0.0f; }

void SlowMotionScript::setSize(float s) {
  if (cam) cam->orthographicSize = s;
}

void SlowMotionScript::update() {
  if (BadLogic::pause || camstart) return;
  if (slowOnHit) {
    Time::scale = timeSacleOnHit;
    if (lookedPlayer && size() > ortgSizeMin) setSize(size() - 0.1f);
  } else {
    Time::scale = timeScale;
    // Back to the fight's framing after a hit zoom or a pause, at the hit zoom's pace.
    if (cam && size() != ortgSizeNormal)
      setSize(size() < ortgSizeNormal ? std::min(size() + 0.1f, ortgSizeNormal) : std::max(size() - 0.1f, ortgSizeNormal));
  }
  Time::fixedDelta = Time::referenceStep * Time::scale;
}

void SlowMotionScript::_SlowOnHit() {
  ++countSlowOnHit;
  if (slowOnHit) return;
  countSlowOnHitLate = countSlowOnHit;
  slowOnHit = true;
  startRoutine(quietCheck(realtimeCDOnHit));
}

Routine SlowMotionScript::quietCheck(float w) {
  for (;;) {
    co_await waitRealSeconds(w);
    // A hit sets both counts to 1; another at 0.1 s makes 2 against 1, so the check at 0.2 s
    // stores 2 and waits again, ending the slowdown at 0.4 s if nothing else lands.
    if (countSlowOnHitLate == countSlowOnHit) {
      // When a hit's check runs out during a death slowdown it clears only slowDeath, leaving
      // slowOnHit for the death's own check to clear.
      if (slowDeath)
        slowDeath = false;
      else
        slowOnHit = false;
      countSlowOnHit = countSlowOnHitLate = 0;
      co_return;
    }
    countSlowOnHitLate = countSlowOnHit;
    w = realtimeCDOnHit;
  }
}

void SlowMotionScript::_slowOnDeath() {
  slowOnHit = true;
  slowDeath = true;
  Time::scale = 0.01f;
  startRoutine(deathSlow());
  startRoutine(quietCheck(0.8f));
}

Routine SlowMotionScript::deathSlow() {
  co_await waitRealSeconds(0.8);
  slowDeath = false;
}

void SlowMotionScript::startCamZoom() {
  startRoutine(zoomIn());
  if (GUIScreenSpace::Instance) GUIScreenSpace::Instance->startCountReady();
}

Routine SlowMotionScript::zoomIn() {
  for (;;) {
    co_await waitRealSeconds(smooth);
    if (size() <= ortgSizeNormal) co_return;
    setSize(size() - 0.02f);
  }
}

void SlowMotionScript::SetCamNormal() { setSize(ortgSizeStart); }

TB_COMPONENT(SlowMotionScript) {
  type.field("cam", &SlowMotionScript::cam)
      .field("ortgSizeStart", &SlowMotionScript::ortgSizeStart)
      .field("ortgSizeMin", &SlowMotionScript::ortgSizeMin)
      .field("ortgSizeNormal", &SlowMotionScript::ortgSizeNormal)
      .field("timeScale", &SlowMotionScript::timeScale)
      .field("smooth", &SlowMotionScript::smooth)
      .field("timeSacleOnHit", &SlowMotionScript::timeSacleOnHit)
      .field("realtimeCDOnHit", &SlowMotionScript::realtimeCDOnHit)
      .method("startCamZoom", &SlowMotionScript::startCamZoom)
      .method("SetCamNormal", &SlowMotionScript::SetCamNormal);
}
