/*
 * Replaces the C library's socket and name lookup functions with versions that note each outside
 * attempt and then pass the call on. One test proves that the watch works by making an attempt on
 * purpose. The other plays through the menu, the ads and the first level and expects an empty
 * list. The list is shared by the whole process, so each test clears it before it starts. Calls
 * can come from other threads, which is why note takes a lock.
 */
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/GameService.h"
#include "engine/platform/PlacementVideos.h"
#include "engine/platform/UnitRewardedVideo.h"
#include "tests/ads/AdsFixture.h"

// Every way this process could reach another host, watched: this program's own definitions
// take the place of the C library's (the program is linked to export them), note the call,
// then hand it on.
namespace {
// The mutex and the list are function-local statics, so they are built on first use. A replaced
// function may be called while the program is still starting, before namespace-scope objects here
// would be constructed.
std::mutex& mutex() {
  static std::mutex m;
  return m;
}
std::vector<std::string>& attempts() {
  static std::vector<std::string> list;
  return list;
}
void note(std::string what) {
  std::lock_guard lock(mutex());
  attempts().push_back(std::move(what));
}
// Other families, such as local Unix sockets, stay on this machine and are not noted.
bool outside(int family) { return family == AF_INET || family == AF_INET6; }
template <class F>
F next(const char* name) {
  // RTLD_NEXT finds the definition that comes after this program's own. Calling the function by
  // its plain name would enter the replacement again and recurse without end.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
// C linkage gives these functions the exact symbol names that other code links against.
int socket(int domain, int type, int protocol) {
  if (outside(domain)) note("socket of family " + std::to_string(domain));
  return next<int (*)(int, int, int)>("socket")(domain, type, protocol);
}
int connect(int fd, const struct sockaddr* address, socklen_t length) {
  if (address && outside(address->sa_family)) note("connect");
  return next<int (*)(int, const struct sockaddr*, socklen_t)>("connect")(fd, address, length);
}
ssize_t sendto(int fd, const void* data, size_t size, int flags, const struct sockaddr* to, socklen_t length) {
  // `to` may be null on a connected socket; its peer was already seen by connect.
  if (to && outside(to->sa_family)) note("sendto");
  return next<ssize_t (*)(int, const void*, size_t, int, const struct sockaddr*, socklen_t)>("sendto")(fd, data, size, flags,
                                                                                                     to, length);
}
int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result) {
  // Lookups are noted whatever the name. `node` may be null, and a std::string must not be built
  // from a null pointer.
  note(std::string("name lookup of ") + (node ? node : "?"));
  return next<int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**)>("getaddrinfo")(node, service,
                                                                                                         hints, result);
}
struct hostent* gethostbyname(const char* name) {
  note(std::string("name lookup of ") + (name ? name : "?"));
  return next<struct hostent* (*)(const char*)>("gethostbyname")(name);
}
}

namespace tb::test {
namespace {

// The watch is live: a connection attempt made here would be caught.
TEST(NetworkWatch, CatchesAnAttemptToReachAnotherHost) {
  attempts().clear();
  // Connecting a datagram socket only records the peer and sends no packet, so the check makes its
  // attempt without any traffic.
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(9);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::close(fd);
  EXPECT_EQ(attempts(), (std::vector<std::string>{"socket of family " + std::to_string(AF_INET), "connect"}));
}

// A player's way through the menu and every ad path, online, with the game service signed in.
TEST_F(AdsTest, AMenuAndAdsJourneyContactsNoOtherHost) {
  attempts().clear();
  // `first` to `third` say which ads are ready and `paid` what watching must earn: 100 as long as
  // one of the three is ready, 0 when none is.
  struct Fills {
    AdFill first, second, third;
    int paid;
  } fills[] = {{AdFill::NeverReady, AdFill::Ready, AdFill::Ready, 100},
               {AdFill::NeverReady, AdFill::NeverReady, AdFill::Ready, 100},
               {AdFill::NeverReady, AdFill::NeverReady, AdFill::NeverReady, 0},
               {AdFill::Ready, AdFill::Ready, AdFill::Ready, 100}};
  for (const Fills& f : fills) {
    renew();
    openWithFills(f.first, f.second, f.third, Preferences::Values{});
    if (shown("/Canvas/PrivacyPanel")) {  // the first start
      click("/Canvas/PrivacyPanel/Window/Policy");
      click("/Canvas/PrivacyPanel/Window/Accept");
      click("/Canvas/Daily/Window/Panel/Slot1");
      click("/Canvas/Daily/Window/Panel/Close");
    }
    // Read after the daily slot may have paid, so the difference is the video's reward alone.
    const int before = CoinManager::coin;
    openVideoPanel();
    watch();
    watchToTheEnd();
    world->step();
    click("/Canvas/GUIWatchVideo/Window/Close");
    EXPECT_EQ(CoinManager::coin, before + f.paid);
    if (!f.paid) {
      EXPECT_EQ(Notice::lastText(), "Sorry, No Ad Availabe!!");
    }
    Preferences::flush();
  }

  click("/Canvas/GUIStart/Leaderboard", 1.0);
  EXPECT_TRUE(GameService::instance().signedIn());
  EXPECT_EQ(GameService::instance().reportsTaken(), 4);
  key(EventSystem::Key::Back);
  click("/Canvas/GUIStart/Share");
  click("/Canvas/Share/Panel/Window/ShareRow/Claim");
  click("/Canvas/Share/Panel/Window/InviteRow/Claim");
  click("/Canvas/Share/Panel/Window/Close");
  for (const char* link : {"PrivacyLink", "MoreGamesLink", "RateLink"}) click(std::string("/Canvas/GUIStart/") + link);
  click("/Canvas/GUIStart/Play");
  click("/Canvas/GUIContinue/Modes");
  click("/Canvas/GUISelectMode/Modes/Classic/Play");
  click("/Canvas/GUISelect/Grid/Level1", 1.0);
  EXPECT_EQ(world->runtime().sceneName(), "Classic_1");
  // Some time in the level gives late or delayed calls a chance to be noted.
  world->advanceRealTime(3.0);

  EXPECT_EQ(opened.size(), 4u) << "only the pages the player asked for were handed to the browser";
  // Another thread may still be adding to the list. The message with front() is evaluated only on
  // failure, when the list has at least one entry.
  std::lock_guard lock(mutex());
  EXPECT_TRUE(attempts().empty()) << attempts().front();
}

}  // namespace
}  // namespace tb::test
