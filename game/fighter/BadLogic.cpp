/*
 * Puts the process-wide values back to their defaults, since static values outlive a scene. The
 * numbers repeat the initial values in the header, so a changed default has to be changed in both
 * places.
 */
#include "game/fighter/BadLogic.h"

#include "engine/core/ProcessRecords.h"

void BadLogic::resetForTests() {
  win = lose = pause = false;
  ranger = 0.8f;
  rangerMoveScript = 6.0f;
  boosterStengh = useHealth = false;
  powerOfStick = 2000.0f;
  isVibration = false;
  speedVelocity = 0.0f;
}

TB_PROCESS_RECORD_KEPT(BadLogic, BadLogic::win, BadLogic::lose, BadLogic::pause, BadLogic::ranger,
                       BadLogic::rangerMoveScript, BadLogic::boosterStengh, BadLogic::useHealth, BadLogic::powerOfStick,
                       BadLogic::isVibration, BadLogic::speedVelocity);
