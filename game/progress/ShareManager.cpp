/*
 * Two flags say whether the share and the invite reward are waiting, each held in memory and
 * stored as 1 or 0. resetInvite_Share(true) sets both and lifts their covers; a claim pays the
 * coins, clears its own flag and puts the cover back. awake() restores flags and covers from
 * preferences, so a waiting reward outlasts the menu scene.
 */
#include "game/progress/ShareManager.h"

#include "engine/content/Registry.h"
#include "engine/core/ProcessRecords.h"
#include "engine/platform/Preferences.h"
#include "game/progress/CoinManager.h"

using tb::Preferences;

namespace {
void show(const tb::Ref<tb::SceneObject>& o, bool shown) {
  if (o) o->setActive(shown);
}
}  // namespace

void ShareManager::awake() {
  Instance = this;
  invite = Preferences::getInt("FB_INVITE") == 1;
  share = Preferences::getInt("FB_SHARE") == 1;
  // A cover is the opposite of its flag: it shows while no reward is waiting.
  show(blockInvite, !invite);
  show(blockShare, !share);
}

void ShareManager::start() { show(faceWindow, false); }

void ShareManager::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ShareManager::activeFaceWindow(bool state) { show(faceWindow, state); }

void ShareManager::resetInvite_Share(bool state) {
  show(blockShare, !state);
  show(blockInvite, !state);
  invite = share = state;
  if (!state) return;
  Preferences::setInt("FB_INVITE", 1);
  Preferences::setInt("FB_SHARE", 1);
  Preferences::flush();
}

void ShareManager::AddCoinOnShare() { claim(share, blockShare, "FB_SHARE"); }

void ShareManager::AddCoinOnInvite() { claim(invite, blockInvite, "FB_INVITE"); }

// The three arguments must belong to the same reward. `waiting` refers to the static flag itself,
// so clearing it here is what ends the claim.
void ShareManager::claim(bool& waiting, const tb::Ref<tb::SceneObject>& cover, const char* key) {
  // Makes each reward pay once: a second call finds the flag already cleared.
  if (!waiting) return;
  // Starts from the stored balance, so the payment doesn't depend on the coins having been loaded
  // earlier: 120 stored becomes 170.
  CoinManager::GetCoin();
  CoinManager::AddCoin(kReward);
  if (buyComplete) buyComplete->setTextCoin("+" + std::to_string(kReward));
  CoinManager::UpCoin();
  waiting = false;
  show(cover, true);
  Preferences::setInt(key, 0);
  Preferences::flush();
}

// The flags are static and outlive any one panel, so they have to be cleared by hand here.
void ShareManager::resetForTests() {
  Instance = nullptr;
  invite = share = false;
}

TB_PROCESS_RECORD(ShareManager);

TB_COMPONENT(ShareManager) {
  type.field("buyComplete", &ShareManager::buyComplete)
      .field("faceWindow", &ShareManager::faceWindow)
      .field("blockShare", &ShareManager::blockShare)
      .field("blockInvite", &ShareManager::blockInvite)
      .method("activeFaceWindow", &ShareManager::activeFaceWindow)
      .method("resetInvite_Share", &ShareManager::resetInvite_Share)
      .method("AddCoinOnShare", &ShareManager::AddCoinOnShare)
      .method("AddCoinOnInvite", &ShareManager::AddCoinOnInvite);
}
