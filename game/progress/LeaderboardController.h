#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

// Signs the player in to the game service when the device is online and reports the star
// total ("TOTALSTAR") and the best endless kill count ("BESTKILL"); a menu button shows the
// service's leaderboard screen.
class LeaderboardController : public tb::Behaviour {
 public:
  static inline LeaderboardController* instance = nullptr;

  std::string starBoardId = "Total stars";
  std::string killBoardId = "Best kill (endless)";
  std::string connectivityCheckAddress = "https://connectivity-check.tumblebrawl.example/";

  void awake() override;
  void start() override;
  void onDestroy() override;

  void showLeaderBoardsUI();
  void submitBomberStar(int star);
  void submitBomberHighScore(int score);

 private:
  tb::Routine signInWhenOnline();
  void reportScores();
};
