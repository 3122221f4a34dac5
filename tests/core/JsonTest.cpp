// The content parser must read exactly what a full JSON library reads: the same values, the same
// key order and the same texts refused. nlohmann::json, which the loader used before and still
// uses to word its parse errors, is the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLoader.h"
#include "engine/content/Json.h"
#include "engine/core/Runtime.h"
#include "tests/support/ContentDir.h"

using namespace tb;
using tb::test::ContentDir;
namespace fs = std::filesystem;

namespace {

constexpr int kDepth = 64;

std::string kindOf(const nlohmann::json& r) {
  if (r.is_number_unsigned()) return "unsigned";
  if (r.is_number_integer()) return "integer";
  return r.type_name();
}
std::string kindOf(const Json& j) {
  static const char* const names[] = {"null", "boolean", "integer", "unsigned", "number", "string", "array", "object"};
  return names[static_cast<int>(j.kind())];
}

// Walks both trees side by side; reports the first difference with its path.
::testing::AssertionResult same(const Json& mine, const nlohmann::json& ref, const std::string& at = "") {
  auto differ = [&](const std::string& what) {
    return ::testing::AssertionFailure() << "at \"" << at << "\": " << what << " (" << kindOf(mine) << " against "
                                         << ref.dump() << ")";
  };
  if (kindOf(mine) != kindOf(ref)) return differ("kinds differ");
  switch (mine.kind()) {
    case Json::Kind::Null: break;
    case Json::Kind::Boolean:
      if (mine.get<bool>() != ref.get<bool>()) return differ("booleans differ");
      break;
    case Json::Kind::Integer:
      if (mine.get<int64_t>() != ref.get<int64_t>()) return differ("integers differ");
      break;
    case Json::Kind::Unsigned:
      if (mine.get<uint64_t>() != ref.get<uint64_t>()) return differ("whole numbers differ");
      break;
    case Json::Kind::Float: {
      const double a = mine.get<double>(), b = ref.get<double>();
      if (a != b || std::signbit(a) != std::signbit(b)) return differ("numbers differ: " + std::to_string(a));
      break;
    }
    case Json::Kind::String:
      if (mine.str() != ref.get_ref<const std::string&>()) return differ("texts differ: " + std::string(mine.str()));
      break;
    case Json::Kind::Array:
      if (mine.size() != ref.size()) return differ("lengths differ");
      for (size_t i = 0; i < mine.size(); ++i)
        if (auto r = same(mine[i], ref[i], at + "/" + std::to_string(i)); !r) return r;
      break;
    case Json::Kind::Object: {
      if (mine.size() != ref.size()) return differ("member counts differ");
      auto it = ref.begin();
      for (const Json::Member& m : mine.items()) {
        if (m.key != it.key()) return differ("keys differ: " + std::string(m.key) + " against " + it.key());
        if (auto r = same(m.value, it.value(), at + "/" + it.key()); !r) return r;
        ++it;
      }
      break;
    }
  }
  return ::testing::AssertionSuccess();
}

// Both parsers agree on the text: both refuse it, or both read the same tree. Text without
// escapes is parsed in place too, and must read the same once the document that parsed it
// is gone, or be left unchanged when refused.
::testing::AssertionResult agree(const std::string& text) {
  JsonDocument doc;
  const bool mine = doc.parse(text, kDepth);
  const nlohmann::json ref = nlohmann::json::parse(text, nullptr, false);
  if (mine != !ref.is_discarded())
    return ::testing::AssertionFailure() << (mine ? "accepted" : "refused") << " what the reference "
                                         << (mine ? "refuses" : "accepts");
  if (mine)
    if (auto r = same(doc.root(), ref); !r) return r;
  if (text.find('\\') != std::string::npos) return ::testing::AssertionSuccess();
  JsonDocument moved;
  bool read = false, unchanged = true;
  {
    std::string kept = text;
    JsonDocument inPlace;
    read = inPlace.parseInPlace(kept, kDepth);
    unchanged = read || kept == text;
    moved = std::move(inPlace);
  }
  if (read != mine) return ::testing::AssertionFailure() << "in place, " << (read ? "accepted" : "refused");
  if (!unchanged) return ::testing::AssertionFailure() << "a refused text changed";
  return read ? same(moved.root(), ref, "(in place)") : ::testing::AssertionSuccess();
}

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string nested(int depth, const char* open, const char* close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(JsonParse, ReadsWhatTheReferenceReads) {
  const std::vector<std::string> cases = {
      // values and spacing
      "null", "true", "false", " \t\r\n 7 \n", "[]", "{}", "[[],{}]", R"({"a": [1, {"b": null}], "c": true})",
      // numbers: whole numbers are unsigned unless negative; fractions, exponents and what 64 bits
      // cannot hold are doubles
      "0", "-0", "-0.0", "12", "-12", "1.5", "-1.25e-3", "1e5", "1E5", "1e+5", "2E-2", "0.0", "1.0", "10e0",
      "18446744073709551615", "18446744073709551616", "9223372036854775807", "9223372036854775808",
      "-9223372036854775808", "-9223372036854775809", "123456789012345678901234567890", "1.7976931348623157e308",
      "4.9e-324", "1e-400", "-1e-400", "0.1", "3.141592653589793238462643383279",
      // strings and escapes
      R"("")", R"("plain")", R"("\"\\\/\b\f\n\r\t")", R"("\u0041\u00e9\u20AC")", R"("\ud83d\ude00")",
      R"("\uD834\uDD1E and \u0000 inside")", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"", R"("a\u002Fb")",
      // objects: keys in byte order, a repeated key keeps its last value
      R"({"b": 1, "a": 2, "B": 3, "_": 4, "aa": 5, "": 6})", R"({"x": 1, "x": 2})", R"({"x": 1, "y": 0, "x": [3]})",
      R"({"k": {"k": {"k": 1}}, "k2": [{"z": 1, "a": 2}]})", R"({"é": 1, "e": 2, "\u0000": 3})",
      // a byte order mark is skipped; a NUL byte ends the text
      "\xEF\xBB\xBF{\"a\": 1}", std::string("{\"a\": 1}\0trailing", 17), std::string("[1]  \0", 6),
      // nesting up to the limit
      nested(kDepth, "[", "]"), nested(kDepth / 2, "{\"k\":[", "]}"),
      R"(["[[[[", "{{{{", "]]]"])",
  };
  for (const std::string& text : cases) EXPECT_TRUE(agree(text)) << text;
}

TEST(JsonParse, RefusesWhatTheReferenceRefuses) {
  const std::vector<std::string> cases = {
      "", "   ", "nul", "tru", "True", "nulll", "[1,]", "[,1]", "{\"a\":1,}", "{\"a\"}", "{\"a\" 1}", "{a: 1}",
      "{'a': 1}", "[1 2]", "[1] [2]", "{} x", "[", "]", "{\"a\": [}", "\"unterminated", "[\"a\" \"b\"]",
      // numbers
      "01", "-01", "+1", ".5", "1.", "1.e5", "-", "--1", "1e", "1e+", "1E-", "0x10", "1e309", "-1e400", "Infinity",
      "NaN", "1_000", "١",
      // strings
      R"("\x")", R"("\u12")", R"("\u12G4")", R"("\U0041")", R"("\ud800")", R"("\udc00")", R"("\ud800\u0041")",
      R"("\ud800x")", "\"tab\there\"", "\"line\nbreak\"", "\"\x01\"", "\"\xc3\"", "\"\xc0\x80\"", "\"\xed\xa0\x80\"",
      "\"\xf4\x90\x80\x80\"", "\"\xff\"", "\"\x80\"", "\"\xe2\x82\"", std::string("\"a\0b\"", 5),
      // a broken byte order mark, a NUL where a value must be
      "\xEF\xBB{}", std::string("\0", 1), std::string("[1,\0]", 5),
  };
  for (const std::string& text : cases) EXPECT_TRUE(agree(text)) << ::testing::PrintToString(text);
}

// Spaces and string text are read eight bytes at a time: every byte after a run of every length
// up to two words and more, between tokens and inside a string.
TEST(JsonParse, EveryByteAfterARunReadsAsTheReferenceReadsIt) {
  for (int run = 0; run <= 17; ++run)
    for (int c = 0; c < 256; ++c) {
      const std::string b(1, static_cast<char>(c));
      for (const std::string& text : {"[" + std::string(run, ' ') + b + "1]", "[\"" + std::string(run, 'a') + b + "bcdefghij\"]"})
        ASSERT_TRUE(agree(text)) << ::testing::PrintToString(text);
    }
}

// The reference has no depth limit; ours refuses deeper nesting before it costs stack.
TEST(JsonParse, RefusesNestingPastTheLimit) {
  for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{"{\"k\":[", "]}"}}) {
    const int perLevel = std::string(open).size() > 1 ? 2 : 1;
    JsonDocument d;
    EXPECT_TRUE(d.parse(nested(kDepth / perLevel, open, close), kDepth)) << open;
    EXPECT_FALSE(d.parse("[" + nested(kDepth / perLevel, open, close) + "]", kDepth)) << open;
    EXPECT_TRUE(d.root().is_null()) << "a refused text leaves an empty document";
  }
}

TEST(JsonParse, EveryContentFileReadsAsTheReferenceReadsIt) {
  size_t files = 0;
  for (auto& e : fs::recursive_directory_iterator(fs::path(TB_SOURCE_DIR) / "content"))
    if (e.path().extension() == ".json") {
      ++files;
      EXPECT_TRUE(agree(readText(e.path()))) << e.path();
    }
  EXPECT_GT(files, 0u);
}

// Texts one edit away from a real template, most of them broken in some way: each edit is a
// byte from the set that matters to the grammar put in, taken out or put in place of another.
TEST(JsonParse, EditedContentReadsAsTheReferenceReadsIt) {
  const std::string base = readText(fs::path(TB_SOURCE_DIR) / "content" / "resources" / "fighters" / "HealthBar.json");
  ASSERT_FALSE(base.empty());
  const char grammar[] = "{}[],:\"\\ 0123456789.eE+-tfnu\n\t\x01\x7f\xc3\xa9\xed";
  const std::string bytes(grammar, sizeof grammar);  // with the closing NUL
  std::mt19937 rng(22);
  for (int i = 0; i < 1500; ++i) {
    std::string text = base;
    const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng);
    const char b = bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(rng)];
    switch (i % 3) {
      case 0: text.insert(at, 1, b); break;
      case 1: text.erase(at, 1); break;
      default: text[at] = b; break;
    }
    ASSERT_TRUE(agree(text)) << "edit " << i << " at byte " << at;
  }
}

TEST(JsonValues, ReadersSeeMembersKindsAndNumbers) {
  const JsonDocument d = JsonDocument::of(R"({"n": 3, "neg": -4, "f": 2.5, "s": "hi", "list": [true, null], "o": {}})");
  const Json& j = d.root();
  EXPECT_TRUE(j["n"].is_number_integer() && j["n"].is_number_unsigned() && j["n"].get<int>() == 3);
  EXPECT_TRUE(j["neg"].is_number_integer() && !j["neg"].is_number_unsigned() && j["neg"].get<int64_t>() == -4);
  EXPECT_TRUE(j["f"].is_number() && !j["f"].is_number_integer() && j["f"].get<float>() == 2.5f);
  EXPECT_EQ(j["f"].get<int>(), 2) << "a number reads as any arithmetic type, as before";
  EXPECT_EQ(j["s"].get<std::string>(), "hi");
  EXPECT_EQ(j["s"].size(), 1u);
  EXPECT_EQ(j["list"].size(), 2u);
  EXPECT_TRUE(j["list"][1].is_null());
  EXPECT_TRUE(j["list"][2].is_null()) << "past the end is null, not undefined";
  EXPECT_TRUE(j["missing"].is_null());
  EXPECT_FALSE(j.contains("missing"));
  EXPECT_TRUE(j["o"].is_object() && j["o"].size() == 0);
  EXPECT_THROW((void)j["s"].get<bool>(), std::runtime_error);
  EXPECT_THROW((void)j["list"].get<std::string>(), std::runtime_error);
  EXPECT_THROW((void)j["s"].get<int>(), std::runtime_error);
  int items = 0;
  for (const Json& v : j["list"]) items += v.is_boolean() || v.is_null();
  EXPECT_EQ(items, 2);
}

TEST(JsonValues, EqualityComparesNumbersByValue) {
  const JsonDocument d = JsonDocument::of(R"([1, 1.0, -1, "1", [1, {"a": 2}], [1, {"a": 2}], [1, {"a": 3}], null])");
  const Json& j = d.root();
  EXPECT_TRUE(j[0] == j[1]);
  EXPECT_FALSE(j[0] == j[2]);
  EXPECT_FALSE(j[0] == j[3]);
  EXPECT_TRUE(j[4] == j[5]);
  EXPECT_FALSE(j[4] == j[6]);
  EXPECT_FALSE(j[7] == j[0]);
  EXPECT_TRUE(j[7] == Json::null());
}

// Through the loader: which fault a file that does not parse is reported with, and where.
TEST(JsonFiles, ParseFaultsNameTheirLineInTheOriginalText) {
  struct Case {
    std::string text;
    const char* words;
  };
  const std::vector<Case> cases = {
      {"{\n\n  \"objects\": [\"\\q\"]}", "line 3"},
      {"{\"objects\": [\n  {\"name\": \"\\ud800\"}]}", "line 2"},
      {"{\"objects\": [],\n\n\n  \"name\": 1e999}", "number overflow"},
      {"{\"objects\": [\n" + nested(kDepth, "[", "]") + "]}", "nests deeper than 64 levels at line 2"},
      {std::string("{\"objects\": []}\0\n", 17) + nested(kDepth + 1, "[", "]"), "nests deeper than 64 levels at line 2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text.substr(0, 60));
    ContentDir c;
    c.write("scenes/Main.json", k.text);
    ContentLoader loader(c.dir());
    Runtime runtime;
    runtime.setContent(&loader);
    std::vector<SceneObject*> roots;
    std::vector<ContentError> errors;
    EXPECT_FALSE(loader.buildScene("Main", runtime, roots, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("invalid JSON"), std::string::npos) << errors[0].text();
    EXPECT_NE(errors[0].message.find(k.words), std::string::npos) << errors[0].text();
  }
}

}  // namespace
