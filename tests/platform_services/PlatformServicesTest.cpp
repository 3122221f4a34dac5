/*
 * Calls the platform services through their static functions and checks results, counters and log
 * text. The services keep their state process-wide, so the fixture's world resets it before a test
 * body runs. Time moves only when a test advances the world's clock, and a LogCapture has to exist
 * before the call whose message is wanted. Handlers, a set date and overrides stand in for the
 * browser, the calendar and the network.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>

#include "engine/core/Time.h"
#include "engine/platform/AddressOpener.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/Notice.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Vibration.h"
#include "tests/support/TestWorld.h"

namespace tb {
namespace {

using test::LogCapture;
using test::TestWorld;

class PlatformServicesTest : public ::testing::Test {
 protected:
  TestWorld world;  // resets the process records (and with them every service here)
};

// The handler records what reaches it, so a refused address must leave the list unchanged and an
// accepted one must add exactly one entry.
TEST_F(PlatformServicesTest, AddressOpenerHandsOnlyWebAddressesToTheBrowser) {
  std::vector<std::string> opened;
  AddressOpener::setHandler([&](const std::string& a) {
    opened.push_back(a);
    return true;
  });
  struct Case {
    const char* address;
    bool accepted;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/Path", true},
      {"https://example.com:8443/a/b?x=1&y=%20#top", true},
      {"https://user@example.com/", true},
      {"http://[2001:db8::1]/", true},
      {"", false},
      {"example.com", false},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"market://details?id=app", false},
      {"http:/example.com", false},
      {"https://", false},
      {"https:///path-without-host", false},
      {"https://:80/", false},
      {"https://-oProxyCommand=x/", false},
      {"https://example.com/a b", false},
      {" https://example.com", false},
      {"https://example.com/\";rm -rf ~", false},
      {"https://example.com/`id`", false},
      {"https://example.com/$(id)|x", false},
      {"https://example.com/\nsecond", false},
      {"https://exa\x01mple.com", false},
      {"https://example.com/\xc3\xa9", false},
  };
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    size_t before = opened.size();
    EXPECT_EQ(AddressOpener::open(c.address), c.accepted);
    EXPECT_EQ(opened.size(), before + (c.accepted ? 1 : 0));
    if (c.accepted) {
      EXPECT_EQ(opened.back(), c.address);
    }
  }
  EXPECT_TRUE(log.contains("only http:// and https://"));
  // The prefix has 14 characters, so the address is 3014 long: well formed, but over the length
  // limit.
  EXPECT_FALSE(AddressOpener::open(std::string(3000, 'a').insert(0, "https://x.com/")));
}

TEST_F(PlatformServicesTest, AddressOpenerReportsAFailedOpenAndOpensNothingWithDevicesOff) {
  AddressOpener::setHandler([](const std::string&) { return false; });
  EXPECT_FALSE(AddressOpener::open("https://example.com"));
  // Without a handler, open() takes its built-in path, which with devices off logs and remembers
  // the address and still returns true.
  AddressOpener::setHandler(nullptr);
  // An ASSERT, so the test stops before the next open() if devices are on.
  ASSERT_FALSE(PlatformServices::usingDevices());
  LogCapture log;
  EXPECT_TRUE(AddressOpener::open("https://example.com/more"));
  EXPECT_EQ(AddressOpener::lastOpened(), "https://example.com/more");
  EXPECT_TRUE(log.contains("would open https://example.com/more"));
}

TEST_F(PlatformServicesTest, VibrationCountsRequestsAndNeverFailsWithoutADevice) {
  LogCapture log;
  Vibration::vibrate();
  Vibration::vibrate(60000);
  EXPECT_EQ(Vibration::requestCount(), 2);
  // The 60000 ms request is cut to the 5000 ms maximum, and the latest request replaces the
  // earlier one here.
  EXPECT_EQ(Vibration::lastMilliseconds(), 5000);
  EXPECT_TRUE(log.contains("devices off"));
  // With devices on and no controller or vibrator (the test machine), a debug line and nothing else.
  PlatformServices::useDevices(true);
  // Drops the "devices off" text, so the last check sees only what is logged from here on.
  log.clear();
  Vibration::vibrate(100);
  PlatformServices::useDevices(false);
  Vibration::shutdown();
  // The count goes up with devices on as well, and shutdown() does not clear it.
  EXPECT_EQ(Vibration::requestCount(), 3);
  EXPECT_TRUE(log.contains("vibration:"));
}

TEST_F(PlatformServicesTest, LocalDateFollowsTheClockUnlessSet) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  Date today = LocalDate::today();
  // Around midnight the two reads may straddle a day; allow that one case.
  if (today.day == local.tm_mday) {
    // tm_year counts from 1900 and tm_mon from 0, so June 2025 arrives as 125 and 5.
    EXPECT_EQ(today.year, local.tm_year + 1900);
    EXPECT_EQ(today.month, local.tm_mon + 1);
  }
  LocalDate::set(Date{2026, 12, 31});
  EXPECT_EQ(LocalDate::today(), (Date{2026, 12, 31}));
  // An empty value removes the fixed date and returns to the clock.
  LocalDate::set(std::nullopt);
  EXPECT_NE(LocalDate::today(), (Date{2026, 12, 31}));
}

TEST_F(PlatformServicesTest, NoticeShowsForTwoSecondsOfFrameTimeFromItsFirstFrame) {
  Notice::show("Sorry, No Network Connection!!");
  world.advanceRealTime(5.0);  // not drawn yet: its clock has not started
  // The first read starts the two seconds, so from here the notice is at 0 s even though 5 s have
  // passed since show().
  auto shown = Notice::current();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text, "Sorry, No Network Connection!!");
  world.advanceRealTime(1.0);
  ASSERT_TRUE(Notice::current());
  EXPECT_FLOAT_EQ(Notice::current()->alpha, 1.0f);
  world.advanceRealTime(0.9);
  ASSERT_TRUE(Notice::current());
  // 1.0 + 0.9 = 1.9 s since the first read: still present, but already in the fade at the end.
  EXPECT_LT(Notice::current()->alpha, 1.0f) << "fading out";
  world.advanceRealTime(0.2);
  // 2.1 s, past the end. Reading current() several times has not raised the count below, which
  // follows show() calls.
  EXPECT_FALSE(Notice::current());
  EXPECT_EQ(Notice::shownCount(), 1);
}

TEST_F(PlatformServicesTest, ANewNoticeReplacesTheOldOneAndMayComeFromAnotherThread) {
  Notice::show("first");
  // Reading it starts the first notice's clock, so that the second one has a running notice to
  // replace.
  ASSERT_TRUE(Notice::current());
  world.advanceRealTime(1.5);
  // join() makes sure show() has finished before this thread reads the notice, and a std::thread
  // must be joined before it is destroyed.
  std::thread([] { Notice::show("Sorry, No Ad Availabe!!"); }).join();
  ASSERT_TRUE(Notice::current());  // the frame that draws it starts its clock
  world.advanceRealTime(1.0);      // past the end of the first notice
  ASSERT_TRUE(Notice::current());
  EXPECT_EQ(Notice::current()->text, "Sorry, No Ad Availabe!!");
  // 2.1 s on the second notice's own clock. The count and last text outlive the notice itself.
  world.advanceRealTime(1.1);
  EXPECT_FALSE(Notice::current());
  EXPECT_EQ(Notice::shownCount(), 2);
  EXPECT_EQ(Notice::lastText(), "Sorry, No Ad Availabe!!");
}

TEST_F(PlatformServicesTest, ReachabilityJudgesInterfaces) {
  using I = Reachability::Interface;
  using R = NetworkReachability;
  struct Case {
    const char* what;
    std::vector<I> interfaces;
    R expected;
  };
  // The flags after the name are up, carrier present and loopback. An interface counts only when
  // it is up with a carrier, is not loopback and has an address that is not link-local
  // (169.254.x.x or fe80::). In the last row local area wins although mobile data is listed first.
  const Case cases[] = {
      {"nothing at all", {}, R::NotReachable},
      {"loopback only", {{"lo", true, true, true, "127.0.0.1"}, {"lo", true, true, true, "::1"}}, R::NotReachable},
      {"wifi with an address", {{"lo", true, true, true, "127.0.0.1"}, {"wlan0", true, true, false, "192.168.1.20"}},
       R::ViaLocalArea},
      {"cable down", {{"eth0", false, false, false, "10.0.0.5"}}, R::NotReachable},
      {"up but no carrier", {{"eth0", true, false, false, "10.0.0.5"}}, R::NotReachable},
      {"an interface without an address", {{"eth0", true, true, false, ""}}, R::NotReachable},
      {"self-assigned address only", {{"eth0", true, true, false, "169.254.3.4"}}, R::NotReachable},
      {"IPv6 link-local only", {{"eth0", true, true, false, "fe80::1c2:3ff:fe4:5"}}, R::NotReachable},
      {"global IPv6", {{"eth0", true, true, false, "2001:db8::5"}}, R::ViaLocalArea},
      {"mobile data", {{"rmnet_data0", true, true, false, "100.64.2.3"}}, R::ViaCarrierData},
      {"mobile data and wifi", {{"rmnet0", true, true, false, "100.64.2.3"}, {"wlan0", true, true, false, "10.1.1.1"}},
       R::ViaLocalArea},
  };
  for (const Case& c : cases) EXPECT_EQ(Reachability::judge(c.interfaces), c.expected) << c.what;
}

TEST_F(PlatformServicesTest, ReachabilityReadsTheSystemAndObeysOfflineAndOverrides) {
  auto system = Reachability::systemInterfaces();
  bool loopbackSeen = false;
  for (auto& i : system) loopbackSeen |= i.loopback;
  EXPECT_TRUE(loopbackSeen) << "every Linux machine has a loopback interface";
  // With no override and not offline, the answer is just the judgement of the system's own list.
  EXPECT_EQ(Reachability::current(), Reachability::judge(system));

  Reachability::setOverride(NetworkReachability::ViaLocalArea);
  EXPECT_TRUE(Reachability::reachable());
  Reachability::setOffline(true);  // --offline wins over everything
  EXPECT_FALSE(Reachability::reachable());
  Reachability::setOffline(false);
  ::setenv("TUMBLEBRAWL_OFFLINE", "1", 1);
  // The variable takes effect without a restart, and it too beats the override.
  EXPECT_FALSE(Reachability::reachable());
  ::unsetenv("TUMBLEBRAWL_OFFLINE");
  // Neither offline switch erased the override, so it applies again once both are off.
  EXPECT_TRUE(Reachability::reachable());
  Reachability::setOverride(std::nullopt);
  EXPECT_EQ(Reachability::current(), Reachability::judge(Reachability::systemInterfaces()));
}

}  // namespace
}  // namespace tb
