/*
 * Sends one web request at start and, if it succeeds, asks the game service to sign in and then
 * reports both scores. Request and sign-in answer through callbacks: the routine polls for the
 * first answer once a frame and doesn't wait for the second. Opening the leaderboard screen
 * reports the scores again.
 */
#include "game/progress/LeaderboardController.h"

#include <memory>

#include "engine/content/Registry.h"
#include "engine/core/Ref.h"
#include "engine/platform/GameService.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/WebRequest.h"

using tb::GameService;
using tb::Preferences;

void LeaderboardController::awake() { instance = this; }

void LeaderboardController::start() { startRoutine(signInWhenOnline()); }

void LeaderboardController::onDestroy() {
  // Only the current holder clears the pointer, so a controller destroyed after a newer one awoke
  // leaves the newer one registered.
  if (instance == this) instance = nullptr;
}

tb::Routine LeaderboardController::signInWhenOnline() {
  // Shared with the request's answer, which may come after this routine ended.
  struct Answer {
    bool done = false;
    bool online = false;
  };
  auto answer = std::make_shared<Answer>();
  tb::WebRequest::get(connectivityCheckAddress, [answer](const std::string& error) {
    answer->done = true;
    answer->online = error.empty();
  });
  while (!answer->done) co_await tb::nextFrame();
  // Any error text counts as offline and ends the routine before the sign-in is asked for.
  if (!answer->online) co_return;
  // Captures a Ref instead of a bare `this`, since the answer may come after the component is
  // gone; get() then gives null and nothing is reported.
  GameService::instance().authenticate([self = tb::Ref<LeaderboardController>(this)](bool) {
    if (LeaderboardController* c = self.get()) c->reportScores();
  });
}

void LeaderboardController::showLeaderBoardsUI() {
  GameService::instance().showLeaderboards();
  reportScores();
}

void LeaderboardController::reportScores() {
  submitBomberStar(Preferences::getInt("TOTALSTAR"));
  submitBomberHighScore(Preferences::getInt("BESTKILL"));
}

void LeaderboardController::submitBomberStar(int star) { GameService::instance().reportScore(star, starBoardId, {}); }

void LeaderboardController::submitBomberHighScore(int score) {
  GameService::instance().reportScore(score, killBoardId, {});
}

TB_COMPONENT(LeaderboardController) {
  type.field("starBoardId", &LeaderboardController::starBoardId)
      .field("killBoardId", &LeaderboardController::killBoardId)
      .field("connectivityCheckAddress", &LeaderboardController::connectivityCheckAddress)
      .method("showLeaderBoardsUI", &LeaderboardController::showLeaderBoardsUI);
}
