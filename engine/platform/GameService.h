#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/LocalDate.h"

namespace tb {

// The game service: signs the local player in, takes score reports for leaderboards by id
// and shows a leaderboard screen. This build's service is local: sign-in succeeds when the
// device has a network (Reachability; nothing is sent), reports are kept for the process
// only if the player is signed in, and the screen is drawn in the game window
// (PlatformScreenView). Answers come LocalServices::kAnswerSeconds later.
class GameService {
 public:
  struct Run {
    int64_t score = 0;
    Date date;
  };
  struct Board {
    std::string id;
    std::vector<Run> best;  // highest first, distinct scores, at most kRunsKept
  };
  static constexpr size_t kRunsKept = 5;

  static GameService& instance();

  void authenticate(std::function<void(bool success)> done);
  bool signedIn() const { return signedIn_; }
  const std::string& playerName() const { return playerName_; }

  // Reports a score to a board; `done` hears whether the service took it.
  void reportScore(int64_t score, const std::string& boardId, std::function<void(bool success)> done);
  const std::vector<Board>& boards() const { return boards_; }
  const Board* board(const std::string& id) const;
  int reportsTaken() const { return reportsTaken_; }

  void showLeaderboards() { screenShown_ = true; }
  bool screenShown() const { return screenShown_; }
  void closeScreen() { screenShown_ = false; }

  void resetForTests();

 private:
  void record(const std::string& boardId, int64_t score);

  bool signedIn_ = false;
  bool screenShown_ = false;
  std::string playerName_ = "Local player";
  std::vector<Board> boards_;
  int reportsTaken_ = 0;
};

}  // namespace tb
