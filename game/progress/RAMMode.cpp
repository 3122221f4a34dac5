/*
 * Keeps the current mode and level in static fields and moves them on after a win. A level's state
 * is stored under mode key plus number ("Classic3"): 0 is locked, 4 is open without stars, and
 * other values count as already played. After a mode's last level, unlockNextMode() saves the
 * following mode as open, while moveToNextLevel(true) makes it the current one.
 */
#include "game/progress/RAMMode.h"

#include <cstdlib>

#include "engine/core/ProcessRecords.h"
#include "engine/platform/Preferences.h"
#include "game/progress/CoinManager.h"

using tb::Preferences;

namespace {
constexpr int kOpenLevel = 4;
constexpr int kModeBonus = 50;
}  // namespace

void RAMMode::CreateClould(const std::vector<MODEINFO>& infos) { MODEINFOS = infos; }

const MODEINFO& RAMMode::_MODEINFO(std::string_view key) {
  for (const MODEINFO& m : MODEINFOS)
    if (m.keyMode == key) {
      // Kept as a copy in a static field, so the returned reference outlives the loop but shows
      // another record after the next successful lookup.
      CURMODEINFO = m;
      break;
    }
  return CURMODEINFO;
}

std::string RAMMode::levelScene() { return nameMode + "_" + nameLevel; }

bool RAMMode::isLastLevel() { return nameLevel == std::to_string(maxlevel); }

void RAMMode::unlockNextMode() {
  Preferences::setInt(keyModeNext + "1", kOpenLevel);
  Preferences::setInt(keyModeNext + "unlocked", 1);
  Preferences::flush();
  CoinManager::AddCoin(kModeBonus);
  CoinManager::UpCoin();
}

void RAMMode::moveToNextLevel(bool lastLevelWon) {
  if (lastLevelWon) {
    // Copied because _MODEINFO() returns a reference to CURMODEINFO, which later lookups
    // overwrite.
    const MODEINFO next = _MODEINFO(keyModeNext);
    nameMode = next.keyMode;
    maxlevel = next.maxLevel;
    keyModeNext = next.keyNext;
    nameUI = next.nameUI;
    nameLevel = "1";
    replay = false;
    return;
  }
  nameLevel = std::to_string(std::atoi(nameLevel.c_str()) + 1);
  const std::string key = nameMode + nameLevel;
  const int state = Preferences::getInt(key);
  // Only a locked level is written, so a level that already has stars keeps them.
  if (state == 0) {
    Preferences::setInt(key, kOpenLevel);
    Preferences::flush();
  }
  // Judged by the state read before the level was opened: 0 and 4 both mean no stars yet, so
  // neither counts as a replay.
  replay = state != 0 && state != kOpenLevel;
}

void RAMMode::openCurrentLevel() {
  const std::string key = nameMode + nameLevel;
  if (Preferences::getInt(key) != 0) return;
  Preferences::setInt(key, kOpenLevel);
  Preferences::flush();
}

void RAMMode::resetForTests() {
  nameMode = "Classic";
  nameLevel = "1";
  nameUI = "Classic";
  keyModeNext.clear();
  maxlevel = 0;
  replay = true;
  replayLevel = false;
  toLevels = false;
  MODEINFOS.clear();
  CURMODEINFO = {};
}

TB_PROCESS_RECORD_KEPT(RAMMode, RAMMode::nameMode, RAMMode::nameLevel, RAMMode::nameUI, RAMMode::keyModeNext,
                       RAMMode::maxlevel, RAMMode::replay, RAMMode::replayLevel, RAMMode::toLevels, RAMMode::MODEINFOS,
                       RAMMode::CURMODEINFO);
