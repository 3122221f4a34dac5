/*
 * Tests the replay text format and its file handling on one small sample. The sample is encoded,
 * decoded and read frame by frame, then refused after being altered or cut, and finally written to
 * disk and read back. Encoding and decoding must agree exactly, so the comparisons use equality
 * even for floating-point values.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/replay/Replay.h"

namespace tb::test {
namespace {

// A few frames with every kind of event, changing and unchanged lengths and steering.
Replay sample() {
  Replay r;
  r.content = "fnv1a64:0123456789abcdef";
  r.scene = "Classic_1";
  // The value with all 64 bits set would not survive a detour through a double or a signed number.
  r.random = {1, 2, 0xffffffffffffffffull, 4};
  r.realtime = 12.25;
  r.frame = 735;
  r.date = "2026-12-24";
  r.prefs = {{"COIN", 50}, {"GAMESPEED", 1.5f}, {"MODE_CONTINUE", std::string("Classic")}};
  // The writer works on r itself, so the frames written below end up in the replay that is
  // returned.
  ReplayWriter w(r);
  // pathIndex enters a path into r.paths and returns its index. The pause button is asked for
  // twice but must get the same index, leaving two paths in all. Back and App carry no path and
  // just hold 0.
  const ReplayEvent events[] = {{ReplayEventKind::Click, r.pathIndex("/Match/Canvas/HUD/btnPause"), 0},
                                {ReplayEventKind::Value, r.pathIndex("/Canvas/Options/Speed"), 0.75f},
                                {ReplayEventKind::Submit, r.pathIndex("/Match/Canvas/HUD/btnPause"), 0},
                                {ReplayEventKind::Back, 0, 0},
                                {ReplayEventKind::App, 0, 0}};
  // Frames come in pairs of equal length and steering, so the second of each pair covers the
  // unchanged case. The last two arguments are a pointer and a count: the second frame takes Click
  // and Value, the third takes Submit, Back and App.
  w.frame({1.0 / 60, {{0.6f, -0.8f}, {}}}, nullptr, 0);
  w.frame({1.0 / 60, {{0.6f, -0.8f}, {}}}, events, 2);
  w.frame({0.0213, {{-1, 0}, {0, 1}}}, events + 2, 3);
  w.frame({0.0213, {{-1, 0}, {0, 1}}}, nullptr, 0);
  return r;
}

TEST(ReplayFile, FramesAndStartingStateComeBackExactly) {
  const Replay r = sample();
  EXPECT_EQ(r.paths.size(), 2u) << "a path pressed twice is stored once";
  Replay back;
  std::string refusal;
  ASSERT_TRUE(Replay::decode(r.encode(), r.content, back, refusal)) << refusal;
  EXPECT_EQ(back.scene, r.scene);
  EXPECT_EQ(back.random, r.random);
  EXPECT_EQ(back.realtime, r.realtime);
  EXPECT_EQ(back.frame, r.frame);
  EXPECT_EQ(back.fixedDelta, r.fixedDelta);
  EXPECT_EQ(back.maximumDelta, r.maximumDelta);
  EXPECT_EQ(back.date, r.date);
  EXPECT_EQ(back.prefs, r.prefs);
  EXPECT_EQ(back.paths, r.paths);
  EXPECT_EQ(back.frames, r.frames);

  ReplayReader reader(back);
  ReplayFrame f;
  std::vector<ReplayEvent> events;
  const double lengths[] = {1.0 / 60, 1.0 / 60, 0.0213, 0.0213};
  const size_t eventCounts[] = {0, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    // nextSeconds looks at the coming frame without consuming it, so it must be asked before next
    // moves on.
    EXPECT_EQ(reader.nextSeconds(), lengths[i]);
    ASSERT_TRUE(reader.next(f, events));
    EXPECT_EQ(f.seconds, lengths[i]);
    // The counts 0, 2, 3, 0 also show that next replaces the contents of the vector and does not
    // append to it.
    EXPECT_EQ(events.size(), eventCounts[i]);
  }
  // f now holds the fourth frame, which repeated the steering of the third, so these values were
  // carried over.
  EXPECT_EQ(f.steering[0].x, -1.0f);
  EXPECT_EQ(f.steering[1].y, 1.0f);
  EXPECT_FALSE(reader.next(f, events));
  EXPECT_TRUE(reader.atEnd());

  // A second reader starts again from the first frame, because the events of the second frame were
  // overwritten in the loop above.
  ReplayReader again(back);
  again.next(f, events);
  again.next(f, events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, ReplayEventKind::Click);
  EXPECT_EQ(back.paths[events[0].path], "/Match/Canvas/HUD/btnPause");
  EXPECT_EQ(events[1].kind, ReplayEventKind::Value);
  EXPECT_EQ(events[1].value, 0.75f);
  EXPECT_EQ(f.steering[0].x, 0.6f) << "unchanged steering is carried over";
}

TEST(ReplayFile, OtherContentANewerFormatAndDamageAreRefusedInPlainWords) {
  const Replay r = sample();
  const std::string text = r.encode();
  struct Case {
    std::string name, text, expected, refusal;
  } cases[] = {
      {"other content", text, "fnv1a64:ffffffffffffffff", "was recorded with other content"},
      {"newer format", "TBREPLAY 2" + text.substr(10), r.content, "newer version of the game"},
      {"not a replay", "{\"format\": 1}", r.content, "is not a replay file"},
      {"cut in the frames", text.substr(0, text.size() - 30), r.content, "is cut short"},
      {"cut trailer", text.substr(0, text.size() - 3), r.content, "is cut short"},
      {"bytes added", text + "x", r.content, "is damaged"},
  };
  for (const Case& c : cases) {
    Replay out;
    // A marker to show that a refused decode leaves the caller's replay as it was.
    out.scene = "untouched";
    std::string refusal;
    EXPECT_FALSE(Replay::decode(c.text, c.expected, out, refusal)) << c.name;
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.name << ": " << refusal;
    EXPECT_EQ(out.scene, "untouched") << c.name;
  }
}

TEST(ReplayFile, EveryCutAndEveryChangedByteIsRefused) {
  const Replay r = sample();
  const std::string text = r.encode();
  Replay out;
  std::string refusal;
  // Starts with the empty text and stops one byte short of the whole, which is the one length that
  // would be accepted.
  for (size_t n = 0; n < text.size(); ++n)
    EXPECT_FALSE(Replay::decode(text.substr(0, n), r.content, out, refusal)) << "cut to " << n << " bytes";
  for (size_t i = 0; i < text.size(); ++i) {
    std::string changed = text;
    // Flipping one bit guarantees that the byte differs. For a letter it swaps the case, 'a'
    // (0x61) to 'A' (0x41), so a reader that ignored case would be caught too.
    changed[i] = static_cast<char>(changed[i] ^ 0x20);
    EXPECT_FALSE(Replay::decode(changed, r.content, out, refusal)) << "byte " << i << " changed";
  }
}

TEST(ReplayFile, WrittenWholeThroughATemporaryFileAndReadBack) {
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/tb-replay-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  // The folder "sub" does not exist yet, so write has to create it.
  const std::filesystem::path dir = pattern, file = dir / "sub" / "match.tbr";
  const Replay r = sample();
  std::string error;
  ASSERT_TRUE(r.write(file, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "sub" / "match.tbr.tmp"));
  std::stringstream onDisk;
  onDisk << std::ifstream(file, std::ios::binary).rdbuf();
  EXPECT_EQ(onDisk.str(), r.encode());
  Replay back;
  ASSERT_TRUE(Replay::read(file, r.content, back, error)) << error;
  EXPECT_EQ(back.frames, r.frames);

  EXPECT_FALSE(Replay::read(dir / "missing.tbr", r.content, back, error));
  EXPECT_EQ(error, "does not exist");
  // A folder exists, so this is a different failure from a missing file. Its wording is left open
  // and only has to be non-empty.
  EXPECT_FALSE(Replay::read(dir, r.content, back, error)) << "a folder is not read";
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tb::test
