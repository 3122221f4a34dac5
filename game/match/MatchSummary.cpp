// The match's part of the headless run's summary line.
#include <cmath>

#include "engine/core/RunSummary.h"
#include "game/match/EndlessModeManager.h"
#include "game/match/GUIManager.h"
#include "game/match/GUIScreenSpace.h"

namespace {
[[maybe_unused]] const bool registeredState = tb::RunSummary::add("state", []() -> nlohmann::json {
  if (!GUIManager::Instance) return nullptr;
  return GUIManager::Instance->matchState();
});

// Scaled seconds of fighting, as the HUD's time label counts them.
[[maybe_unused]] const bool registeredTime = tb::RunSummary::add("matchTime", []() -> nlohmann::json {
  if (!GUIScreenSpace::Instance) return nullptr;
  return std::round(static_cast<double>(GUIScreenSpace::Instance->timer) * 1000.0) / 1000.0;
});

[[maybe_unused]] const bool registeredKills = tb::RunSummary::add("kills", []() -> nlohmann::json {
  if (!EndlessModeManager::Instance_) return nullptr;
  return EndlessModeManager::Instance_->count;
});
}  // namespace
