#include <gtest/gtest.h>

#include <SDL.h>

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
  EXPECT_FALSE(P::hasKey("COIN"));
  EXPECT_EQ(P::typeOf("COIN"), P::Type::None);

  P::setInt("A", 5);
  P::setFloat("B", 2.5f);
  P::setString("C", "x");
  EXPECT_EQ(P::getFloat("A"), 0.0f);
  EXPECT_EQ(P::getString("A"), "");
  EXPECT_EQ(P::getInt("B"), 0);
  EXPECT_EQ(P::getInt("C"), 0);
  EXPECT_EQ(P::typeOf("B"), P::Type::Float);
  // Keys are case-sensitive.
  EXPECT_EQ(P::getInt("a"), 0);

  // A write replaces the value and its type.
  P::setString("A", "now a string");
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
  EXPECT_FALSE(fs::exists(file));
  ASSERT_TRUE(P::flush());
  EXPECT_FALSE(P::hasPendingWrites());
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 50);

  P::setInt("COIN", 60);
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 50);
  EXPECT_EQ(P::getInt("COIN"), 60);
  ASSERT_TRUE(P::flush());
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 60);
  EXPECT_TRUE(filesWith(".tmp").empty());

  // Rewriting the same value leaves nothing pending.
  P::setInt("COIN", 60);
  EXPECT_FALSE(P::hasPendingWrites());
}

TEST_F(PreferencesTest, OpeningAnotherFileSavesPendingWritesFirst) {
  ASSERT_TRUE(P::open(file));
  P::setInt("COIN", 7);
  ASSERT_TRUE(P::open(dir / "other.json"));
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
  EXPECT_NE(text.find("\"GAMESPEED\": 1.0"), std::string::npos) << text;
}

TEST_F(PreferencesTest, EveryValueSurvivesAFlushAndReload) {
  const float denormal = std::numeric_limits<float>::denorm_min();
  struct Case {
    std::string key;
    P::Value value;
  };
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
    if (auto* i = std::get_if<int32_t>(&c.value)) P::setInt(c.key, *i);
    else if (auto* f = std::get_if<float>(&c.value)) P::setFloat(c.key, *f);
    else P::setString(c.key, std::get<std::string>(c.value));
  }
  ASSERT_TRUE(P::flush());
  nlohmann::json plain;
  EXPECT_NO_THROW(plain = nlohmann::json::parse(readText(file)));  // plain JSON that any tool reads
  P::resetForTests();
  ASSERT_TRUE(P::open(file));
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
  P::Values values;
  for (int i = 0; i < 20000; ++i) {
    uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    values["k" + std::to_string(i)] = f;
  }
  P::Values back;
  std::string error;
  ASSERT_TRUE(P::decode(P::encode(values), back, error)) << error;
  ASSERT_EQ(back.size(), values.size());
  for (auto& [k, v] : values) ASSERT_TRUE(sameBits(std::get<float>(back.at(k)), std::get<float>(v))) << k;
}

TEST_F(PreferencesTest, InvalidUtf8IsStoredAsReplacementCharacters) {
  LogCapture log;
  ASSERT_TRUE(P::open(file));
  P::setString("S", "ok \xff\xfe end \xe2\x82");
  P::setInt("bad\xc0key", 3);
  EXPECT_TRUE(log.contains("not valid UTF-8"));
  const std::string expected = "ok \xEF\xBF\xBD\xEF\xBF\xBD end \xEF\xBF\xBD\xEF\xBF\xBD";
  EXPECT_EQ(P::getString("S"), expected);
  // The same invalid key reaches the same stored key.
  EXPECT_EQ(P::getInt("bad\xc0key"), 3);
  ASSERT_TRUE(P::flush());
  P::resetForTests();
  ASSERT_TRUE(P::open(file));
  EXPECT_EQ(P::getString("S"), expected);
  EXPECT_EQ(P::getInt("bad\xEF\xBF\xBDkey"), 3);
}

TEST_F(PreferencesTest, LocationFollowsFlagThenEnvironmentThenPerUserFolder) {
  const fs::path perUser = dir / "xdg" / "tumblebrawl" / "prefs.json";
  struct Case {
    const char* cli;
    const char* env;  // null: unset
    fs::path expected;
  };
  const Case cases[] = {
      {"/x/flag.json", "/x/env.json", "/x/flag.json"},
      {"", "/x/env.json", "/x/env.json"},
      {"", "", perUser},
      {"", nullptr, perUser},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.cli) + " | " + (c.env ? c.env : "(unset)"));
    if (c.env) ::setenv("TUMBLEBRAWL_PREFS", c.env, 1);
    else ::unsetenv("TUMBLEBRAWL_PREFS");
    EXPECT_EQ(P::locate(c.cli), c.expected);
  }
  EXPECT_TRUE(fs::is_directory(perUser.parent_path()));
}

TEST_F(PreferencesTest, FlushCreatesTheMissingFolder) {
  fs::path nested = dir / "a" / "b" / "prefs.json";
  ASSERT_TRUE(P::open(nested));
  P::setInt("COIN", 1);
  ASSERT_TRUE(P::flush());
  EXPECT_EQ(std::get<int32_t>(onDisk(nested).at("COIN")), 1);
}

TEST_F(PreferencesTest, DetachedStoreKeepsValuesAndReportsNoSave) {
  P::setInt("COIN", 3);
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
    fs::path p = dir / ("event" + std::to_string(n++) + ".json");
    ASSERT_TRUE(P::open(p));
    P::setInt("COIN", 9);
    SDL_Event e{};
    e.type = c.type;
    P::handleEvent(e);
    EXPECT_EQ(fs::exists(p), c.flushes);
    EXPECT_EQ(P::hasPendingWrites(), !c.flushes);
    P::resetForTests();
  }
}

TEST_F(PreferencesTest, EachFlushKeepsThePreviousFileAsTheLastGoodCopy) {
  const fs::path bak = dir / "prefs.json.bak";
  ASSERT_TRUE(P::open(file));
  P::setInt("COIN", 1);
  ASSERT_TRUE(P::flush());
  EXPECT_FALSE(fs::exists(bak));
  P::setInt("COIN", 2);
  ASSERT_TRUE(P::flush());
  EXPECT_EQ(std::get<int32_t>(onDisk(bak).at("COIN")), 1);
  P::setInt("COIN", 3);
  ASSERT_TRUE(P::flush());
  EXPECT_EQ(std::get<int32_t>(onDisk(bak).at("COIN")), 2);
  EXPECT_EQ(std::get<int32_t>(onDisk(file).at("COIN")), 3);
}

// What a damaged file looks like, and the words the log must use for it.
struct Damage {
  const char* name;
  std::string bytes;  // empty name of a folder: see "folder"
  const char* reason;
};

const std::vector<Damage>& damages() {
  static const std::vector<Damage> list = {
      {"not json", "COIN=50\n", "not valid JSON"},
      {"truncated", R"({ "format": 1, "int": { "COIN": 50, "MUS)", "not valid JSON"},
      {"empty", "", "the file is empty"},
      {"zero bytes of a crash", std::string(64, '\0'), "not valid JSON"},
      {"trailing garbage", R"({ "format": 1 } {)", "not valid JSON"},
      {"top level list", R"([1, 2])", "the top level is a list"},
      {"section not object", R"({ "format": 1, "int": [50] })", "\"int\" is a list"},
      {"unknown entry", R"({ "format": 1, "ints": {} })", "unknown entry \"ints\""},
      {"no format", R"({ "int": { "COIN": 50 } })", "no \"format\""},
      {"newer format", R"({ "format": 2, "int": {} })", "\"format\" is 2"},
      {"int as string", R"({ "format": 1, "int": { "COIN": "50" } })", "value of \"COIN\" in \"int\" is a string"},
      {"int with fraction", R"({ "format": 1, "int": { "COIN": 50.5 } })", "expected a whole number"},
      {"int too large", R"({ "format": 1, "int": { "COIN": 3000000000 } })", "does not fit a 32-bit int"},
      {"float as bool", R"({ "format": 1, "float": { "GAMESPEED": true } })", "is true or false, expected a number"},
      {"float too large", R"({ "format": 1, "float": { "GAMESPEED": 1e300 } })", "too large for a 32-bit float"},
      {"string as number", R"({ "format": 1, "string": { "MODE_CONTINUE": 3 } })", "expected a string"},
      {"nested value", R"({ "format": 1, "int": { "COIN": { "v": 1 } } })", "is an object"},
      {"key in two sections", R"({ "format": 1, "int": { "K": 1 }, "float": { "K": 1.0 } })", "appears twice"},
      {"invalid utf-8", "{ \"format\": 1, \"string\": { \"S\": \"\xff\" } }", "not valid JSON"},
      {"folder", "", "is a folder"},
  };
  return list;
}

void makeDamaged(const fs::path& p, const Damage& d) {
  if (std::string(d.name) == "folder") fs::create_directory(p);
  else PrefsFolder::writeText(p, d.bytes);
}

TEST_F(PreferencesTest, DamagedFileWithoutCopyIsMovedAsideAndTheStoreStartsEmpty) {
  for (auto& d : damages()) {
    SCOPED_TRACE(d.name);
    fs::path p = dir / (std::string("case ") + d.name + ".json");
    makeDamaged(p, d);
    LogCapture log;
    EXPECT_FALSE(P::open(p));
    EXPECT_TRUE(P::values().empty());
    EXPECT_FALSE(fs::exists(p));
    auto aside = filesWith(p.filename().string() + ".damaged-");
    ASSERT_EQ(aside.size(), 1u);
    if (fs::is_regular_file(aside[0])) {
      EXPECT_EQ(readText(aside[0]), d.bytes);
    }
    EXPECT_TRUE(log.contains(d.reason)) << (log.lines().empty() ? "" : log.lines()[0].second);
    EXPECT_TRUE(log.contains("\"" + p.string() + "\" is damaged (")) << log.lines()[0].second;
    EXPECT_TRUE(log.contains("moved it aside to \"" + aside[0].string() + "\""));
    EXPECT_TRUE(log.contains("starting with an empty store"));
    // The next save writes a fresh file; the damaged one stays aside.
    P::setInt("COIN", 50);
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
    P::setInt("COIN", 70);
    ASSERT_TRUE(P::flush());
    P::setInt("COIN", 80);
    ASSERT_TRUE(P::flush());  // the copy now holds 70
    P::resetForTests();
    fs::remove(p);
    makeDamaged(p, d);

    LogCapture log;
    EXPECT_FALSE(P::open(p));
    EXPECT_EQ(P::getInt("COIN"), 70);
    EXPECT_TRUE(log.contains("using the last good copy \"" + p.string() + ".bak\""));
    EXPECT_EQ(filesWith(p.filename().string() + ".damaged-").size(), 1u);
    // Written back at once: a crash before the next save still finds the recovered state.
    EXPECT_FALSE(P::hasPendingWrites());
    EXPECT_EQ(std::get<int32_t>(onDisk(p).at("COIN")), 70);
    P::resetForTests();
  }
}

TEST_F(PreferencesTest, DamagedFileAndDamagedCopyAreBothMovedAside) {
  writeText(file, "{");
  writeText(dir / "prefs.json.bak", "[]");
  LogCapture log;
  EXPECT_FALSE(P::open(file));
  EXPECT_TRUE(P::values().empty());
  EXPECT_EQ(filesWith("prefs.json.damaged-").size(), 1u);
  EXPECT_EQ(filesWith("prefs.json.bak.damaged-").size(), 1u);
  EXPECT_TRUE(log.contains("is damaged too (the top level is a list"));
  EXPECT_TRUE(log.contains("starting with an empty store"));
}

TEST_F(PreferencesTest, RepeatedDamageGetsDistinctAsideNames) {
  for (int i = 0; i < 3; ++i) {
    writeText(file, "broken " + std::to_string(i));
    EXPECT_FALSE(P::open(file));
  }
  auto aside = filesWith("prefs.json.damaged-");
  ASSERT_EQ(aside.size(), 3u);
  std::set<std::string> contents;
  for (auto& a : aside) contents.insert(readText(a));
  EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1", "broken 2"}));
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
    const bool good = name.rfind("good-", 0) == 0;
    const std::string bytes = readText(e.path());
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
    const P::Values first = P::values();
    EXPECT_FALSE(first.empty());
    P::setInt("__touch", 1);
    P::deleteKey("__touch");
    ASSERT_TRUE(P::flush());
    P::resetForTests();
    ASSERT_TRUE(P::open(p));
    ASSERT_EQ(P::values().size(), first.size());
    for (auto& [k, v] : first) {
      const P::Value& w = P::values().at(k);
      if (auto* f = std::get_if<float>(&v)) EXPECT_TRUE(sameBits(*f, std::get<float>(w))) << k;
      else EXPECT_EQ(v, w) << k;
    }
    P::resetForTests();
  }
  EXPECT_GE(files, 8);
}

}  // namespace
}  // namespace tb::test
