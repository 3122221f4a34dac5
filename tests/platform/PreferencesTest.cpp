/*
 * Pins down the preferences store: typed reads and writes in memory, the JSON file behind them,
 * and recovery when that file is damaged. Nearly every test opens a path in its own temporary
 * folder, changes values, flushes, and then looks at the file through onDisk or readText. Since
 * the store is one shared static state, a test calls resetForTests before it reopens a path to
 * prove that values come from disk. The damage tests follow the same path in reverse: they write
 * bad bytes, open them, and check the return value, the log, the file moved aside and what was
 * written back.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/platform/Preferences.h"
#include "tests/platform/PrefsFolder.h"
#include "tests/support/TestWorld.h"

namespace tb::test {
namespace {

using P = Preferences;
namespace fs = std::filesystem;

// Stricter than == in one way and looser in another: -0.0f and 0.0f differ here, while any two
// NaNs count as the same whatever their payload.
bool sameBits(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class PreferencesTest : public PrefsFolder {};

TEST_F(PreferencesTest, AbsentAndOtherTypedKeysReadAsZeroOrEmpty) {
  ASSERT_TRUE(P::open(file));
  EXPECT_EQ(P::getInt("COIN"), 0);
  EXPECT_EQ(P::getFloat("GAMESPEED"), 0.0f);
  EXPECT_EQ(P::getString("MODE_CONTINUE"), "");
  // Reading an absent key must not create it.
  EXPECT_FALSE(P::hasKey("COIN"));
  EXPECT_EQ(P::typeOf("COIN"), P::Type::None);

  P::setInt("A", 5);
  P::setFloat("B", 2.5f);
  P::setString("C", "x");
  // A read of the wrong type is not converted: the int 5 reads as 0.0f, not 5.0f, and as an empty
  // string, not "5".
  EXPECT_EQ(P::getFloat("A"), 0.0f);
  EXPECT_EQ(P::getString("A"), "");
  EXPECT_EQ(P::getInt("B"), 0);
  EXPECT_EQ(P::getInt("C"), 0);
  EXPECT_EQ(P::typeOf("B"), P::Type::Float);
  // Keys are case-sensitive.
  EXPECT_EQ(P::getInt("a"), 0);

  // A write replaces the value and its type.
  P::setString("A", "now a string");
  // The old int 5 is gone, not kept beside the string under the same name.
  EXPECT_EQ(P::getInt("A"), 0);
  EXPECT_EQ(P::getString("A"), "now a string");
  P::deleteKey("A");
  EXPECT_FALSE(P::hasKey("A"));
  EXPECT_EQ(P::getString("A"), "");
}

TEST_F(PreferencesTest, WritesReachTheFileOnlyOnFlush) {
  ASSERT_TRUE(P::open(file));
  P::setInt("COIN", 50);
  EXPECT_TRUE(P::hasPendingWrites());
  // Opening and setting touch only memory; even the file itself does not exist before the first
  // flush.
  EXPECT_FALSE(fs::exists(file));
  ASSERT_TRUE(P::flush());
  EXPECT_FALSE(P::hasPendingWrites());
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 50);

  P::setInt("COIN", 60);
  // Memory and file now disagree on purpose: 60 here, 50 on disk until the next flush.
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 50);
  EXPECT_EQ(P::getInt("COIN"), 60);
  ASSERT_TRUE(P::flush());
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 60);
  EXPECT_TRUE(filesWith(".tmp").empty());

  // Rewriting the same value leaves nothing pending.
  P::setInt("COIN", 60);
  // The value is compared with the stored one, so only a real change marks the store as pending.
  EXPECT_FALSE(P::hasPendingWrites());
}

TEST_F(PreferencesTest, OpeningAnotherFileSavesPendingWritesFirst) {
  ASSERT_TRUE(P::open(file));
  P::setInt("COIN", 7);
  // There is no flush before this call, so the 7 read back at the end can only have been saved by
  // open itself.
  ASSERT_TRUE(P::open(dir / "other.json"));
  // The second file starts with its own values; nothing carries over from the first.
  EXPECT_EQ(P::getInt("COIN"), 0);
  ASSERT_TRUE(P::open(file));
  EXPECT_EQ(P::getInt("COIN"), 7);
}

TEST_F(PreferencesTest, FileIsTheDocumentedJson) {
  ASSERT_TRUE(P::open(file));
  P::setInt("COIN", 50);
  P::setFloat("GAMESPEED", 1.0f);
  P::setString("MODE_CONTINUE", "Classic");
  ASSERT_TRUE(P::flush());
  std::string text = readText(file);
  auto j = nlohmann::json::parse(text);
  EXPECT_EQ(j, nlohmann::json::parse(R"({ "format": 1, "int": { "COIN": 50 }, "float": { "GAMESPEED": 1.0 },
                                          "string": { "MODE_CONTINUE": "Classic" } })"));
  // The parsed comparison cannot see this, because the JSON library treats 1 and 1.0 as equal. The
  // text must keep the fraction so that a float still looks like one.
  EXPECT_NE(text.find("\"GAMESPEED\": 1.0"), std::string::npos) << text;
}

TEST_F(PreferencesTest, EveryValueSurvivesAFlushAndReload) {
  // The smallest positive float, which is lost if any step rounds or flushes it to zero.
  const float denormal = std::numeric_limits<float>::denorm_min();
  struct Case {
    std::string key;
    P::Value value;
  };
  // Chosen at the edges of each type: the int limits, a decimal that binary cannot hold exactly,
  // negative zero, non-finite floats, a string with a zero byte inside, and keys that are empty,
  // accented or need escaping.
  const std::vector<Case> cases = {
      {"int max", std::numeric_limits<int32_t>::max()},
      {"int min", std::numeric_limits<int32_t>::min()},
      {"int -1", -1},
      {"float tenth", 0.1f},
      {"float -0", -0.0f},
      {"float denormal", denormal},
      {"float max", std::numeric_limits<float>::max()},
      {"float lowest", std::numeric_limits<float>::lowest()},
      {"float nan", std::numeric_limits<float>::quiet_NaN()},
      {"float inf", std::numeric_limits<float>::infinity()},
      {"float -inf", -std::numeric_limits<float>::infinity()},
      {"string empty", std::string()},
      {"string unicode", std::string("Tr\xc3\xa0n \xe2\x9c\x93 \xf0\x9f\x98\x80")},
      {"string escapes", std::string("quote \" backslash \\ newline \n tab \t bell \x07")},
      {"string nul", std::string("a\0b", 3)},
      {"", std::string("empty key")},
      {"Cl\xc3\xa1ssic1", 4},
      {"key \"quoted\"\n", 1},
  };
  ASSERT_TRUE(P::open(file));
  for (auto& c : cases) {
    // The alternative held by the variant picks the setter, and later the getter, so a value that
    // came back under another type would read as zero or empty.
    if (auto* i = std::get_if<int32_t>(&c.value)) P::setInt(c.key, *i);
    else if (auto* f = std::get_if<float>(&c.value)) P::setFloat(c.key, *f);
    else P::setString(c.key, std::get<std::string>(c.value));
  }
  ASSERT_TRUE(P::flush());
  // JSON has no literal for NaN or infinity, so a file that wrote them bare would fail to parse
  // here.
  nlohmann::json plain;
  EXPECT_NO_THROW(plain = nlohmann::json::parse(readText(file)));  // plain JSON that any tool reads
  // Without the reset the values could come from memory instead of from the file.
  P::resetForTests();
  ASSERT_TRUE(P::open(file));
  // Equal counts mean that no two of the unusual keys fell together and nothing was added.
  EXPECT_EQ(P::values().size(), cases.size());
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_TRUE(P::hasKey(c.key));
    if (auto* i = std::get_if<int32_t>(&c.value)) EXPECT_EQ(P::getInt(c.key), *i);
    else if (auto* f = std::get_if<float>(&c.value)) EXPECT_TRUE(sameBits(P::getFloat(c.key), *f)) << P::getFloat(c.key);
    else EXPECT_EQ(P::getString(c.key), std::get<std::string>(c.value));
  }
}

TEST_F(PreferencesTest, RandomFloatBitPatternsRoundTripExactly) {
  std::mt19937 rng(7);
  // Goes through encode and decode alone, with no file involved.
  P::Values values;
  for (int i = 0; i < 20000; ++i) {
    // All 32 bits are random, so every class of float turns up. About 1 pattern in 256 has the
    // exponent of an infinity or NaN, some 78 among the 20000.
    uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    values["k" + std::to_string(i)] = f;
  }
  P::Values back;
  std::string error;
  ASSERT_TRUE(P::decode(P::encode(values), back, error)) << error;
  // Checked first because the loop below looks up each key with at().
  ASSERT_EQ(back.size(), values.size());
  for (auto& [k, v] : values) ASSERT_TRUE(sameBits(std::get<float>(back.at(k)), std::get<float>(v))) << k;
}

TEST_F(PreferencesTest, InvalidUtf8IsStoredAsReplacementCharacters) {
  LogCapture log;
  ASSERT_TRUE(P::open(file));
  // Holds two bytes that are never valid in UTF-8 and, at the end, a three-byte sequence cut off
  // after two.
  P::setString("S", "ok \xff\xfe end \xe2\x82");
  P::setInt("bad\xc0key", 3);
  EXPECT_TRUE(log.contains("not valid UTF-8"));
  // Each bad byte gets its own U+FFFD, written here as EF BF BD: two for \xff\xfe and two, not
  // one, for the cut-off \xe2\x82.
  const std::string expected = "ok \xEF\xBF\xBD\xEF\xBF\xBD end \xEF\xBF\xBD\xEF\xBF\xBD";
  // Already replaced in memory, so a value reads the same before and after a save.
  EXPECT_EQ(P::getString("S"), expected);
  // The same invalid key reaches the same stored key.
  EXPECT_EQ(P::getInt("bad\xc0key"), 3);
  ASSERT_TRUE(P::flush());
  P::resetForTests();
  ASSERT_TRUE(P::open(file));
  EXPECT_EQ(P::getString("S"), expected);
  // What reached the file is the repaired key, which can also be asked for directly.
  EXPECT_EQ(P::getInt("bad\xEF\xBF\xBDkey"), 3);
}

TEST_F(PreferencesTest, LocationFollowsFlagThenEnvironmentThenPerUserFolder) {
  const fs::path perUser = dir / "xdg" / "tumblebrawl" / "prefs.json";
  struct Case {
    const char* cli;
    const char* env;  // null: unset
    fs::path expected;
  };
  // Ordered by precedence, one source fewer each time. An empty flag or variable counts as not
  // given, so the last two rows give the same path.
  const Case cases[] = {
      {"/x/flag.json", "/x/env.json", "/x/flag.json"},
      {"", "/x/env.json", "/x/env.json"},
      {"", "", perUser},
      {"", nullptr, perUser},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.cli) + " | " + (c.env ? c.env : "(unset)"));
    // The final 1 overwrites the value that the previous case left behind.
    if (c.env) ::setenv("TUMBLEBRAWL_PREFS", c.env, 1);
    else ::unsetenv("TUMBLEBRAWL_PREFS");
    EXPECT_EQ(P::locate(c.cli), c.expected);
  }
  // The folder that holds the per-user file exists once locate has answered with it.
  EXPECT_TRUE(fs::is_directory(perUser.parent_path()));
}

TEST_F(PreferencesTest, FlushCreatesTheMissingFolder) {
  fs::path nested = dir / "a" / "b" / "prefs.json";
  // A missing file is not an error, even when its folders are missing too: the store just starts
  // empty.
  ASSERT_TRUE(P::open(nested));
  P::setInt("COIN", 1);
  ASSERT_TRUE(P::flush());
  EXPECT_EQ(std::get<int32_t>(onDisk(nested).at("COIN")), 1);
}

TEST_F(PreferencesTest, DetachedStoreKeepsValuesAndReportsNoSave) {
  P::setInt("COIN", 3);
  // No path has been opened, so there is nowhere to save. The value stays readable and pending,
  // and is not dropped.
  EXPECT_FALSE(P::flush());
  EXPECT_EQ(P::getInt("COIN"), 3);
  EXPECT_TRUE(P::hasPendingWrites());
}

TEST_F(PreferencesTest, BackgroundAndQuitEventsFlushPendingWrites) {
  struct Case {
    Uint32 type;
    bool flushes;
  };
  const Case cases[] = {
      {SDL_APP_WILLENTERBACKGROUND, true}, {SDL_APP_DIDENTERBACKGROUND, true}, {SDL_APP_TERMINATING, true},
      {SDL_QUIT, true},                    {SDL_KEYDOWN, false},               {SDL_WINDOWEVENT, false},
  };
  int n = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Each case gets a fresh path, so the file exists only if this very event caused a flush.
    fs::path p = dir / ("event" + std::to_string(n++) + ".json");
    ASSERT_TRUE(P::open(p));
    P::setInt("COIN", 9);
    SDL_Event e{};
    e.type = c.type;
    P::handleEvent(e);
    EXPECT_EQ(fs::exists(p), c.flushes);
    // An unrelated event must leave the write pending, not discard it.
    EXPECT_EQ(P::hasPendingWrites(), !c.flushes);
    // Opening the next path would otherwise save what the unflushed cases left pending.
    P::resetForTests();
  }
}

TEST_F(PreferencesTest, EachFlushKeepsThePreviousFileAsTheLastGoodCopy) {
  const fs::path bak = dir / "prefs.json.bak";
  ASSERT_TRUE(P::open(file));
  P::setInt("COIN", 1);
  ASSERT_TRUE(P::flush());
  // The first save has no earlier file to keep.
  EXPECT_FALSE(fs::exists(bak));
  P::setInt("COIN", 2);
  ASSERT_TRUE(P::flush());
  // The copy trails the file by one save: after writing 1, 2 and 3 the file holds 3 and the copy
  // 2.
  EXPECT_EQ(std::get<int32_t>(onDisk(bak).at("COIN")), 1);
  P::setInt("COIN", 3);
  ASSERT_TRUE(P::flush());
  EXPECT_EQ(std::get<int32_t>(onDisk(bak).at("COIN")), 2);
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 3);
}

// What a damaged file looks like, and the words the log must use for it.
struct Damage {
  const char* name;
  std::string bytes;
  // Only a part of the log line; the tests search for it with contains().
  const char* reason;
};

// Files whose shape cannot be read at all.
const std::vector<Damage>& damages() {
  // Each entry condemns the whole file. A repeated "format" does so even when both say 1, while a
  // repeated "int" section costs no keys, as the test of bad values shows. Well-formed JSON with a
  // newer format number is refused as well.
  static const std::vector<Damage> list = {
      {"not json", "COIN=50\n", "not valid JSON"},
      {"truncated", R"({ "format": 1, "int": { "COIN": 50, "MUS)", "not valid JSON"},
      {"empty", "", "the file is empty"},
      {"zero bytes of a crash", std::string(64, '\0'), "not valid JSON"},
      {"trailing garbage", R"({ "format": 1 } {)", "not valid JSON"},
      {"top level list", R"([1, 2])", "the top level is a list"},
      {"no format", R"({ "int": { "COIN": 50 } })", "no \"format\""},
      {"newer format", R"({ "format": 2, "int": {} })", "\"format\" is 2"},
      {"format twice", R"({ "format": 1, "format": 1 })", "\"format\" appears twice"},
      {"invalid utf-8", "{ \"format\": 1, \"string\": { \"S\": \"\xff\" } }", "not valid JSON"},
  };
  return list;
}

void makeDamaged(const fs::path& p, const Damage& d) { PrefsFolder::writeText(p, d.bytes); }

TEST_F(PreferencesTest, DamagedFileWithoutCopyIsMovedAsideAndTheStoreStartsEmpty) {
  for (auto& d : damages()) {
    SCOPED_TRACE(d.name);
    // A path per case keeps the search for files moved aside from finding those of earlier cases.
    fs::path p = dir / (std::string("case ") + d.name + ".json");
    makeDamaged(p, d);
    LogCapture log;
    // False reports that something was wrong with the file; the store can still be used and saved
    // afterwards.
    EXPECT_FALSE(P::open(p));
    EXPECT_TRUE(P::values().empty());
    EXPECT_FALSE(fs::exists(p));
    auto aside = filesWith(p.filename().string() + ".damaged-");
    // Stops the test here if the count is wrong, since aside[0] is used from now on.
    ASSERT_EQ(aside.size(), 1u);
    if (fs::is_regular_file(aside[0])) {
      // The bytes are moved as they are, so whatever they contained can still be recovered by
      // hand.
      EXPECT_EQ(readText(aside[0]), d.bytes);
    }
    EXPECT_TRUE(log.contains(d.reason)) << (log.lines().empty() ? "" : log.lines()[0].second);
    EXPECT_TRUE(log.contains("\"" + p.string() + "\" is damaged (")) << log.lines()[0].second;
    EXPECT_TRUE(log.contains("moved it aside to \"" + aside[0].string() + "\""));
    EXPECT_TRUE(log.contains("starting with an empty store"));
    // The next save writes a fresh file; the damaged one stays aside.
    P::setInt("COIN", 50);
    // Saving works again because the damaged file no longer occupies the path.
    EXPECT_TRUE(P::flush());
    EXPECT_EQ(std::get<int32_t>(onDisk(p).at("COIN")), 50);
    EXPECT_TRUE(fs::exists(aside[0]));
    P::resetForTests();
  }
}

TEST_F(PreferencesTest, DamagedFileIsReplacedByTheLastGoodCopy) {
  for (auto& d : damages()) {
    SCOPED_TRACE(d.name);
    fs::path p = dir / (std::string("case ") + d.name + ".json");
    ASSERT_TRUE(P::open(p));
    // Two saves are needed, since the first one leaves no copy to fall back on.
    P::setInt("COIN", 70);
    ASSERT_TRUE(P::flush());
    P::setInt("COIN", 80);
    ASSERT_TRUE(P::flush());  // the copy now holds 70
    P::resetForTests();
    fs::remove(p);
    makeDamaged(p, d);

    LogCapture log;
    EXPECT_FALSE(P::open(p));
    // The copy is one save behind, so the 80 is lost and 70 comes back. Losing the last save is
    // the price of not losing everything.
    EXPECT_EQ(P::getInt("COIN"), 70);
    EXPECT_TRUE(log.contains("using the last good copy \"" + p.string() + ".bak\""));
    // Recovery from the copy does not throw the damaged file away; it is still moved aside.
    EXPECT_EQ(filesWith(p.filename().string() + ".damaged-").size(), 1u);
    // Written back at once: a crash before the next save still finds the recovered state.
    EXPECT_FALSE(P::hasPendingWrites());
    EXPECT_EQ(std::get<int32_t>(onDisk(p).at("COIN")), 70);
    P::resetForTests();
  }
}

TEST_F(PreferencesTest, DamagedFileAndDamagedCopyAreBothMovedAside) {
  // The two files are broken in different ways, so the log shows which reason belongs to which.
  writeText(file, "{");
  writeText(dir / "prefs.json.bak", "[]");
  LogCapture log;
  EXPECT_FALSE(P::open(file));
  EXPECT_TRUE(P::values().empty());
  // The two searches do not overlap: "prefs.json.damaged-" does not occur in
  // "prefs.json.bak.damaged-1".
  EXPECT_EQ(filesWith("prefs.json.damaged-").size(), 1u);
  EXPECT_EQ(filesWith("prefs.json.bak.damaged-").size(), 1u);
  EXPECT_TRUE(log.contains("is damaged too (the top level is a list"));
  EXPECT_TRUE(log.contains("starting with an empty store"));
}

TEST_F(PreferencesTest, RepeatedDamageGetsDistinctAsideNames) {
  // The opens follow each other closely, so names that differ only by a coarse clock would clash.
  for (int i = 0; i < 3; ++i) {
    writeText(file, "broken " + std::to_string(i));
    EXPECT_FALSE(P::open(file));
  }
  auto aside = filesWith("prefs.json.damaged-");
  ASSERT_EQ(aside.size(), 3u);
  std::set<std::string> contents;
  for (auto& a : aside) contents.insert(readText(a));
  // Three files with three different contents show that no later one replaced an earlier one.
  EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1", "broken 2"}));
}

// One unusable value or entry costs only itself: every good key stays, the file as it was
// is kept under the damaged name, and the store is written back without the bad value.
TEST_F(PreferencesTest, BadValuesAreDroppedAndEveryGoodKeyKept) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
    std::set<std::string> kept;
    // The default 0 is also what getInt returns for a dropped key, so a single check covers both
    // outcomes.
    int coin = 0;  // when COIN is kept
  };
  // Sound sections for the cases whose fault lies elsewhere; LEVEL and NAME must survive in every
  // case.
  const std::string good = R"("int": { "LEVEL": 7 }, "string": { "NAME": "ann" })";
  // Each case has one kind of fault. 2147483648 is one above the largest 32-bit int, and 1e300
  // fits a double but not a float. Of two values for one key the later wins: COIN 5 then 9 gives
  // 9, and NAME as an int and then a string stays "ann". A section given twice is merged, so COIN
  // comes from the first "int" and LEVEL from the second.
  const std::vector<Case> cases = {
      {"int as text", R"({ "format": 1, "int": { "COIN": "abc", "LEVEL": 7 }, "string": { "NAME": "ann" } })",
       "value of \"COIN\" in \"int\" is a string, expected a whole number; the key was dropped", {"LEVEL", "NAME"}},
      {"int with fraction", R"({ "format": 1, "int": { "COIN": 1.5, "LEVEL": 7 }, "string": { "NAME": "ann" } })",
       "expected a whole number", {"LEVEL", "NAME"}},
      {"null", R"({ "format": 1, "int": { "COIN": null, "LEVEL": 7 }, "string": { "NAME": "ann" } })", "is null",
       {"LEVEL", "NAME"}},
      {"int too large", R"({ "format": 1, "int": { "COIN": 2147483648, "LEVEL": 7 }, "string": { "NAME": "ann" } })",
       "(2147483648) does not fit a 32-bit int", {"LEVEL", "NAME"}},
      {"nested value", R"({ "format": 1, "int": { "COIN": { "v": [1, {"w": 2}] }, "LEVEL": 7 }, "string": { "NAME": "ann" } })",
       "is an object", {"LEVEL", "NAME"}},
      {"float too large", R"({ "format": 1, "float": { "GAMESPEED": 1e300 }, )" + good + " }",
       "too large for a 32-bit float", {"LEVEL", "NAME"}},
      {"float as bool", R"({ "format": 1, "float": { "GAMESPEED": true }, )" + good + " }",
       "is true or false, expected a number", {"LEVEL", "NAME"}},
      {"string as number", R"({ "format": 1, "string": { "MODE": 3, "NAME": "ann" }, "int": { "LEVEL": 7 } })",
       "expected a string", {"LEVEL", "NAME"}},
      {"duplicate key", R"({ "format": 1, "int": { "COIN": 5, "COIN": 9, "LEVEL": 7 }, "string": { "NAME": "ann" } })",
       "\"COIN\" appears twice; the last value was kept", {"COIN", "LEVEL", "NAME"}, 9},
      {"key in two sections", R"({ "format": 1, "int": { "NAME": 1, "LEVEL": 7 }, "string": { "NAME": "ann" } })",
       "\"NAME\" appears twice", {"LEVEL", "NAME"}},
      {"unknown entry", R"({ "format": 1, "ints": { "COIN": 5 }, "extra": 3, )" + good + " }",
       "unknown entry \"ints\"", {"LEVEL", "NAME"}},
      {"section not object", R"({ "format": 1, "float": [50], )" + good + " }", "\"float\" is a list", {"LEVEL", "NAME"}},
      {"section twice", R"({ "format": 1, "int": { "COIN": 5 }, )" + good + " }",
       "\"int\" appears twice; the keys of both were read", {"COIN", "LEVEL", "NAME"}, 5},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path p = dir / (std::string("case ") + c.name + ".json");
    writeText(p, c.bytes);
    LogCapture log;
    // Even one dropped value makes open return false, although the good keys are loaded.
    EXPECT_FALSE(P::open(p));
    std::set<std::string> keys;
    for (auto& [k, v] : P::values()) keys.insert(k);
    EXPECT_EQ(keys, c.kept);
    EXPECT_EQ(P::getInt("LEVEL"), 7);
    EXPECT_EQ(P::getString("NAME"), "ann");
    EXPECT_EQ(P::getInt("COIN"), c.coin);
    EXPECT_TRUE(log.contains(c.reason)) << (log.lines().empty() ? "" : log.lines()[0].second);
    EXPECT_TRUE(log.contains("kept " + std::to_string(c.kept.size()) + " good keys"));
    auto aside = filesWith(p.filename().string() + ".damaged-");
    ASSERT_EQ(aside.size(), 1u);
    // The untouched original is kept, so the dropped value is not lost for good.
    EXPECT_EQ(readText(aside[0]), c.bytes);
    // Written back at once, so the next start reads the good keys without a complaint.
    EXPECT_FALSE(P::hasPendingWrites());
    // The rewritten file holds the good keys and nothing else.
    EXPECT_EQ(onDisk(p).size(), c.kept.size());
    P::resetForTests();
    // The second open succeeds, so the same fault is reported once and not at every start.
    EXPECT_TRUE(P::open(p));
    P::resetForTests();
  }
}

// Only a regular file is read, moved or replaced; anything else is refused and left as it is.
TEST_F(PreferencesTest, PathsThatAreNotARegularFileAreRefusedAndLeftAlone) {
  const fs::path target = dir / "real.json";
  writeText(target, R"({ "format": 1, "int": { "COIN": 5 } })");
  const fs::path folder = dir / "folder", fifo = dir / "fifo", link = dir / "link.json", dangling = dir / "dangling";
  fs::create_directory(folder);
  // Gives the folder some content, so that emptying or replacing it would be noticed at the end.
  writeText(folder / "inside", "x");
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink(target, link);
  // Its target does not exist, so a check that follows links would take the path for a missing
  // file and start a new one.
  fs::create_symlink(dir / "nowhere", dangling);
  struct Case {
    fs::path path;
    const char* reason;
  };
  for (const Case& c : {Case{folder, "is a folder"}, Case{fifo, "is a FIFO"}, Case{"/dev/null", "is a device"},
                        Case{link, "is a symbolic link"}, Case{dangling, "is a symbolic link"}}) {
    SCOPED_TRACE(c.path.string());
    // Looks at the path itself, not at what a link points to. A link replaced by a regular file
    // would show up as a changed type.
    const auto before = fs::symlink_status(c.path).type();
    LogCapture log;
    EXPECT_FALSE(P::open(c.path));  // a FIFO must not block here
    EXPECT_NE(P::refusal().find(c.reason), std::string::npos) << P::refusal();
    EXPECT_TRUE(log.contains(c.reason));
    // This holds for the link to real.json too: its COIN of 5 is not loaded, although the target
    // is a good file.
    EXPECT_TRUE(P::values().empty());
    P::setInt("COIN", 99);
    // The refusal outlasts open: a later save must not replace the path either.
    EXPECT_FALSE(P::flush());
    EXPECT_EQ(fs::symlink_status(c.path).type(), before);
    // A refused path is not treated as damaged, so it is not renamed.
    EXPECT_TRUE(filesWith(".damaged-").empty());
    P::resetForTests();
  }
  EXPECT_EQ(readText(folder / "inside"), "x");
  EXPECT_EQ(readText(target), R"({ "format": 1, "int": { "COIN": 5 } })");
  EXPECT_TRUE(filesWith(".tmp").empty());
}

// A link planted where the temporary file goes is replaced, never written through.
TEST_F(PreferencesTest, TheTemporaryFileIsNeverWrittenThroughALink) {
  const fs::path victim = dir / "victim.txt";
  writeText(victim, "keep me");
  // Links wait at both temporary names, the one for the file and the one for its copy.
  fs::create_symlink(victim, dir / "prefs.json.tmp");
  fs::create_symlink(victim, dir / "prefs.json.bak.tmp");
  ASSERT_TRUE(P::open(file));
  P::setInt("COIN", 1);
  ASSERT_TRUE(P::flush());
  P::setInt("COIN", 2);
  // The second flush is the one that makes a copy, so both temporary names get used.
  ASSERT_TRUE(P::flush());
  // Writing through either link would have changed this text.
  EXPECT_EQ(readText(victim), "keep me");
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 2);
  EXPECT_EQ(std::get<int32_t>(onDisk(dir / "prefs.json.bak").at("COIN")), 1);
  // Asks about the name itself, without following it, so a link still lying there would count as
  // present.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "prefs.json.tmp")));
}

// Corpus shared with the fuzz target: files named good-* must load, the rest must be
// moved aside unchanged; whatever loads must give the same values after a flush and reload.
TEST_F(PreferencesTest, CorpusReplay) {
  const fs::path corpus = fs::path(TB_SOURCE_DIR) / "tests" / "data" / "prefs";
  ASSERT_TRUE(fs::is_directory(corpus));
  int files = 0;
  for (auto& e : fs::directory_iterator(corpus)) {
    ++files;
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    // Only the file name decides what is expected, so a new corpus file needs no change here.
    const bool good = name.rfind("good-", 0) == 0;
    const std::string bytes = readText(e.path());
    // Works on a copy, because opening a damaged file moves it away and a save rewrites it.
    fs::path p = dir / ("corpus-" + name);
    writeText(p, bytes);
    LogCapture log;
    EXPECT_EQ(P::open(p), good);
    if (!good) {
      auto aside = filesWith("corpus-" + name + ".damaged-");
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(readText(aside[0]), bytes);
      continue;
    }
    // A copy, not a reference, because the store is reset and loaded again before the comparison.
    const P::Values first = P::values();
    EXPECT_FALSE(first.empty());
    // A store without changes has nothing pending. Adding and deleting a key marks it as changed,
    // so the flush really rewrites the file, while the values end up as they were.
    P::setInt("__touch", 1);
    P::deleteKey("__touch");
    ASSERT_TRUE(P::flush());
    P::resetForTests();
    ASSERT_TRUE(P::open(p));
    // A different count stops the test before at() looks up a key that might be gone.
    ASSERT_EQ(P::values().size(), first.size());
    for (auto& [k, v] : first) {
      const P::Value& w = P::values().at(k);
      // Floats are compared by bits, because a NaN never equals itself and -0 would pass for 0.
      if (auto* f = std::get_if<float>(&v)) EXPECT_TRUE(sameBits(*f, std::get<float>(w))) << k;
      else EXPECT_EQ(v, w) << k;
    }
    P::resetForTests();
  }
  // An empty or half-missing corpus folder would otherwise pass without testing anything.
  EXPECT_GE(files, 8);
}

}  // namespace
}  // namespace tb::test
