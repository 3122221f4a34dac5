/*
 * Keeps the sign-in state and the best scores of each board in memory, in one instance for the
 * process. Requests wait in LocalServices, so nothing has changed yet when authenticate() or
 * reportScore() returns. A report that is taken goes through record(), which keeps the board's
 * order and size.
 */
#include "engine/platform/GameService.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/LocalServices.h"
#include "engine/platform/Reachability.h"

namespace tb {

GameService& GameService::instance() {
  static GameService service;
  return service;
}

void GameService::authenticate(std::function<void(bool)> done) {
  LocalServices::after(LocalServices::kAnswerSeconds, [this, done = std::move(done)] {
    signedIn_ = Reachability::reachable();
    Log::info(signedIn_ ? "game service: signed in as " + playerName_ : "game service: sign-in failed, no network");
    if (done) done(signedIn_);
  });
}

void GameService::reportScore(int64_t score, const std::string& boardId, std::function<void(bool)> done) {
  LocalServices::after(LocalServices::kAnswerSeconds, [this, score, boardId, done = std::move(done)] {
    // Tested when the answer is due, not when the score is reported, so a report made right after
    // authenticate() can still be taken.
    const bool taken = signedIn_ && Reachability::reachable();
    if (taken) record(boardId, score);
    if (done) done(taken);
  });
}

const GameService::Board* GameService::board(const std::string& id) const {
  for (const Board& b : boards_)
    if (b.id == id) return &b;
  return nullptr;
}

void GameService::record(const std::string& boardId, int64_t score) {
  // Counts reports that leave the list unchanged too, such as a repeated score.
  ++reportsTaken_;
  auto it = std::find_if(boards_.begin(), boards_.end(), [&](const Board& b) { return b.id == boardId; });
  // Adding a board may move the others in memory, so a pointer from board() must not be held
  // across it.
  if (it == boards_.end()) it = boards_.insert(boards_.end(), Board{boardId, {}});
  auto& runs = it->best;
  if (std::any_of(runs.begin(), runs.end(), [&](const Run& r) { return r.score == score; })) return;
  runs.push_back({score, LocalDate::today()});
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.score > b.score; });
  // Sorted highest first, so the cut drops the lowest: a sixth score below the other five goes
  // straight out again.
  if (runs.size() > kRunsKept) runs.resize(kRunsKept);
}

void GameService::resetForTests() {
  signedIn_ = screenShown_ = false;
  boards_.clear();
  reportsTaken_ = 0;
}

}  // namespace tb
