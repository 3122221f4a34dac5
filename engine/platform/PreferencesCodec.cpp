/*
 * Converts between the map of preferences and its JSON text, and checks and repairs UTF-8.
 * encode() writes the text by hand in one pass, while decode() lets the JSON library's event
 * parser drive Decoder, which tracks its place by depth and section and puts usable values
 * straight into the map. Handlers that return false stop the parse as a failure; those that return
 * true after a note lose only one value or entry. decode() then either passes the notes on or, if
 * the caller did not ask for them, fails with the first.
 */
#include "engine/platform/PreferencesCodec.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/FloatText.h"
#include "engine/platform/Preferences.h"

namespace tb {
namespace {

using Json = nlohmann::json;

// RFC 3629 UTF-8, the same rule the JSON reader applies.
size_t utf8SequenceLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t len = 0;
  // Bounds for the second byte, narrowed by some first bytes: E0 and F0 raise the lower one to
  // refuse overlong forms, ED lowers the upper one to refuse surrogates, and F4 lowers it to stop
  // at U+10FFFF. For example, E0 80 80 fails because 80 is below A0.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c == 0xE0) len = 3, lo = 0xA0;
  else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) len = 3;
  else if (c == 0xED) len = 3, hi = 0x9F;
  else if (c == 0xF0) len = 4, lo = 0x90;
  else if (c >= 0xF1 && c <= 0xF3) len = 4;
  else if (c == 0xF4) len = 4, hi = 0x8F;
  else return 0;
  // A sequence cut off by the end of the text is invalid; testing this first keeps the reads below
  // inside the view.
  if (i + len > s.size()) return 0;
  const auto c1 = static_cast<unsigned char>(s[i + 1]);
  if (c1 < lo || c1 > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return len;
}

// JSON text of a string that is already valid UTF-8 (the store keeps nothing else).
void appendJsonString(std::string& out, std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
}

std::string floatText(float f) {
  if (std::isnan(f)) return "\"NaN\"";
  if (std::isinf(f)) return f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  std::string out = shortestText(f);
  // Without a point or exponent the JSON reader would report a whole number. A text of -0 would
  // then come back as integer 0 and lose its sign, while -0.0 is read as a float and keeps it.
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

// Reads the fixed shape of the file, event by event, so that floats are read from their
// own digits and a key that appears twice is caught. A file whose shape cannot be read
// fails; an unusable value or entry is only left out, so the other keys survive.
class Decoder {
 public:
  using string_t = Json::string_t;
  Decoder(Preferences::Values& out, std::string& error, std::vector<std::string>& dropped)
      : out_(out), error_(error), dropped_(dropped) {}

  bool null() { return scalar("null"); }
  bool boolean(bool) { return scalar("true or false"); }
  // The reader reports negative whole numbers here and the others through number_unsigned().
  bool number_integer(Json::number_integer_t v) {
    if (skip_) return true;
    if (depth_ == 1 && top_ == "format") return format(v == 1, std::to_string(v));
    if (depth_ == 2 && section_ == Section::Int) return putInt(v, [v] { return std::to_string(v); });
    if (depth_ == 2 && section_ == Section::Float) return putValue(static_cast<float>(v));
    return scalar("a whole number");
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    if (skip_) return true;
    if (depth_ == 1 && top_ == "format") return format(v == 1, std::to_string(v));
    if (depth_ == 2 && section_ == Section::Int) {
      // A plain cast could turn a huge number into a small negative one: 18446744073709551615
      // would become -1 and pass the range test. Clamped to the int64 maximum it is refused by
      // putInt(), while the message still shows the original digits.
      const int64_t clamped = v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                  ? std::numeric_limits<int64_t>::max()
                                  : static_cast<int64_t>(v);
      return putInt(clamped, [v] { return std::to_string(v); });
    }
    if (depth_ == 2 && section_ == Section::Float) return putValue(static_cast<float>(v));
    return scalar("a whole number");
  }
  bool number_float(Json::number_float_t v, const string_t& digits) {
    if (skip_) return true;
    if (depth_ == 2 && section_ == Section::Float) {
      float f = 0;
      // Read from the digits and not from v, because rounding to double first and then to float
      // can give a neighbouring float.
      const FloatRead read = readFloat(digits, f);
      if (read == FloatRead::OutOfRange) {
        // Only a magnitude above the largest float, about 3.4e38, is dropped, so 1e39 goes. Any
        // other value reported as out of range takes the cast from double below.
        if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
          return drop("value of \"" + key_ + "\" in \"float\" (" + digits + ") is too large for a 32-bit float");
        f = static_cast<float>(v);
      } else if (read != FloatRead::Ok) {
        f = static_cast<float>(v);
      }
      return putValue(f);
    }
    return scalar("a number with a fraction or exponent");
  }
  bool string(string_t& v) {
    if (skip_) return true;
    if (depth_ == 2 && section_ == Section::String) return putValue(std::move(v));
    if (depth_ == 2 && section_ == Section::Float) {
      // These three spellings are the ones floatText() writes for values JSON has no number for;
      // another string in this section is dropped as the wrong type.
      if (v == "NaN") return putValue(std::numeric_limits<float>::quiet_NaN());
      if (v == "Infinity") return putValue(std::numeric_limits<float>::infinity());
      if (v == "-Infinity") return putValue(-std::numeric_limits<float>::infinity());
    }
    return scalar("a string");
  }
  bool binary(Json::binary_t&) { return scalar("binary data"); }
  bool start_object(std::size_t) {
    // While something is being left out, only the nesting is counted, so that the matching end
    // brings skip_ back to 0 and normal reading resumes with the next key.
    if (skip_) return ++skip_, true;
    if (depth_ == 0) return depth_ = 1, true;
    // Only the three section names open a second level. An object under "format" or an unknown
    // name, or one inside a section, goes to container().
    if (depth_ == 1 && section_ != Section::None) return depth_ = 2, true;
    return container("an object");
  }
  bool end_object() {
    if (skip_) return --skip_, true;
    // Cleared on leaving a section so that nothing at the top level is taken for one of its
    // values.
    if (depth_ == 2) section_ = Section::None;
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    if (skip_) return ++skip_, true;
    return container("a list");
  }
  bool end_array() {
    // container() either stops the parse or sets skip_, so a list that reaches its end was being
    // left out.
    if (skip_) --skip_;
    return true;
  }
  bool key(string_t& k) {
    if (skip_) return true;
    if (depth_ == 1) {
      int slot = k == "format" ? 0 : k == "int" ? 1 : k == "float" ? 2 : k == "string" ? 3 : -1;
      top_ = k;
      section_ = slot == 1 ? Section::Int : slot == 2 ? Section::Float : slot == 3 ? Section::String : Section::None;
      if (slot < 0) {
        unknownTop_ = true;
        return true;
      }
      unknownTop_ = false;
      // A second section can be merged into the first, but a second format number would leave it
      // unclear how to read the file.
      if (slot == 0 && seen_[0]) return fail("the entry \"format\" appears twice");
      if (seen_[slot]) note("the entry \"" + k + "\" appears twice; the keys of both were read");
      seen_[slot] = true;
      return true;
    }
    // out_ holds the keys of all three sections, so a name found in both "int" and "float" counts
    // as twice too. The old value must be erased because putValue() uses emplace, which does not
    // replace an existing one.
    if (auto it = out_.find(k); it != out_.end()) {
      out_.erase(it);
      note("the key \"" + k + "\" appears twice; the last value was kept");
    }
    key_ = std::move(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    std::string what = ex.what();
    // Cuts the library's own "[json.exception...] " prefix, leaving the readable part of the
    // message.
    if (auto at = what.find("] "); what.rfind("[json.exception.", 0) == 0 && at != std::string::npos)
      what = what.substr(at + 2);
    return fail("not valid JSON: " + what);
  }

  // Run after the parse, since only then is it certain that no "format" entry follows; an empty
  // object fails here.
  bool finish() {
    if (!seen_[0]) return fail("no \"format\" entry");
    return true;
  }

 private:
  enum class Section { None, Int, Float, String };

  bool fail(std::string text) {
    // The first reason is kept, as it is the one that stopped the parse.
    if (error_.empty()) error_ = std::move(text);
    return false;
  }
  void note(std::string text) { dropped_.push_back(std::move(text)); }
  // Returns true so that the parse goes on to the next key.
  bool drop(std::string text) {
    note(std::move(text) + "; the key was dropped");
    key_.clear();
    return true;
  }
  bool unknownEntry() {
    note("unknown entry \"" + top_ + "\" at the top level (expected format, int, float, string) was dropped");
    return true;
  }
  // A list or object where none belongs: left out with everything inside it.
  bool container(const char* found) {
    // An unknown entry is noted once, as a whole, and skip_ starts at 1 for the bracket just
    // opened.
    if (depth_ == 1 && unknownTop_) {
      skip_ = 1;
      return unknownEntry();
    }
    if (!scalar(found)) return false;
    skip_ = 1;
    return true;
  }
  // A value of the wrong kind at the current place.
  bool scalar(const char* found) {
    if (skip_) return true;
    if (depth_ == 0) return fail(std::string("the top level is ") + found + ", not an object");
    if (depth_ == 1) {
      if (unknownTop_) return unknownEntry();
      // A wrong kind of format stops the parse, while a section of the wrong kind costs only that
      // section.
      if (top_ == "format") return fail(std::string("\"format\" is ") + found + ", expected 1");
      note("\"" + top_ + "\" is " + found + ", expected an object of keys; it was dropped");
      return true;
    }
    const char* want = section_ == Section::Int ? "a whole number" : section_ == Section::Float ? "a number" : "a string";
    const char* name = section_ == Section::Int ? "int" : section_ == Section::Float ? "float" : "string";
    return drop("value of \"" + key_ + "\" in \"" + name + "\" is " + found + ", expected " + want);
  }
  bool format(bool ok, const std::string& found) {
    if (!ok) return fail("\"format\" is " + found + "; this version reads format 1");
    return true;
  }
  // The text comes as a callable so that the number is formatted only when it is dropped.
  // 2147483647 is stored and 2147483648 is dropped.
  template <class Text>
  bool putInt(int64_t v, Text text) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return drop("value of \"" + key_ + "\" in \"int\" (" + text() + ") does not fit a 32-bit int");
    return putValue(static_cast<int32_t>(v));
  }
  bool putValue(Preferences::Value v) {
    out_.emplace(std::move(key_), std::move(v));
    key_.clear();
    return true;
  }

  Preferences::Values& out_;
  std::string& error_;
  std::vector<std::string>& dropped_;
  // 0 outside the top object, 1 inside it, 2 inside a section.
  int depth_ = 0;
  int skip_ = 0;  // depth inside a list or object being left out
  bool unknownTop_ = false;
  Section section_ = Section::None;
  std::string top_;
  std::string key_;
  // Indexed by the slot from key(): format, int, float, string.
  bool seen_[4] = {false, false, false, false};
};

}  // namespace

namespace prefs {

bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Replaces one bad byte at a time and resumes at the next. In "a" followed by E2 82, the cut-off
// sequence fails at E2 and 82 cannot start one, so the result is "a" and two U+FFFD.
std::string toValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8SequenceLength(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace prefs

std::string Preferences::encode(const Values& values) {
  using prefs::toValidUtf8;
  using prefs::validUtf8;
  std::string ints, floats, strings;
  // Appends the separator and the key, then returns the section so that the caller can append the
  // value to it.
  auto add = [](std::string& section, const std::string& key) -> std::string& {
    section += section.empty() ? "\n    " : ",\n    ";
    // Keys and strings reach the store only as valid UTF-8; a stray one is still never written raw.
    appendJsonString(section, validUtf8(key) ? key : toValidUtf8(key));
    section += ": ";
    return section;
  };
  // The map is sorted, so each section comes out sorted although all three are filled in one pass.
  for (auto& [key, value] : values) {
    if (auto* i = std::get_if<int32_t>(&value)) {
      add(ints, key) += std::to_string(*i);
    } else if (auto* f = std::get_if<float>(&value)) {
      add(floats, key) += floatText(*f);
    } else {
      const std::string& text = std::get<std::string>(value);
      appendJsonString(add(strings, key), validUtf8(text) ? text : toValidUtf8(text));
    }
  }
  auto close = [](std::string& section) { return section.empty() ? std::string("{}") : "{" + section + "\n  }"; };
  return "{\n  \"format\": 1,\n  \"int\": " + close(ints) + ",\n  \"float\": " + close(floats) +
         ",\n  \"string\": " + close(strings) + "\n}\n";
}

bool Preferences::decode(std::string_view text, Values& out, std::string& error, std::vector<std::string>* dropped) {
  // Parsed into locals so that a failure leaves the caller's values and notes untouched.
  Values parsed;
  std::string why;
  std::vector<std::string> left;
  Decoder decoder(parsed, why, left);
  if (!Json::sax_parse(text.begin(), text.end(), &decoder) || !decoder.finish()) {
    error = why.empty() ? "not valid JSON" : why;
    return false;
  }
  if (!dropped && !left.empty()) {
    error = left.front();
    return false;
  }
  out = std::move(parsed);
  // Replaces the caller's list instead of adding to it, so notes from an earlier file do not
  // remain.
  if (dropped) *dropped = std::move(left);
  return true;
}

}  // namespace tb
