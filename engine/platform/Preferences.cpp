#include "engine/platform/Preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ProcessRecords.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct FileStamp {
  bool valid = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const FileStamp& o) const {
    return valid && o.valid && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

struct Store {
  fs::path file;
  Preferences::Values values;
  bool dirty = false;
  bool blocked = false;     // FILE is damaged and could not be moved aside, so it must not be overwritten
  FileStamp durable;        // FILE as this process last loaded or wrote it
  std::string durableText;  // its content, for the copy fallback of the backup
  std::string lastFailure;  // the last flush failure logged, so a failing flush per write does not flood the log
};

Store& store() {
  static Store s;
  return s;
}

std::string quoted(const fs::path& p) {
  std::string out(1, '"');
  out += p.string();
  out += '"';
  return out;
}
std::string errnoText(int e) { return std::strerror(e); }

fs::path withSuffix(const fs::path& p, const char* suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

fs::path folderOf(const fs::path& p) {
  fs::path dir = p.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// RFC 3629 UTF-8, the same rule the JSON reader applies.
size_t utf8SequenceLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c == 0xE0) len = 3, lo = 0xA0;
  else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) len = 3;
  else if (c == 0xED) len = 3, hi = 0x9F;
  else if (c == 0xF0) len = 4, lo = 0x90;
  else if (c >= 0xF1 && c <= 0xF3) len = 4;
  else if (c == 0xF4) len = 4, hi = 0x8F;
  else return 0;
  if (i + len > s.size()) return 0;
  const auto c1 = static_cast<unsigned char>(s[i + 1]);
  if (c1 < lo || c1 > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return len;
}

bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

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

// The key as stored; invalid UTF-8 maps to its replacement form, for reads and writes alike.
std::string storedKey(std::string_view key, bool warn) {
  if (validUtf8(key)) return std::string(key);
  std::string fixed = toValidUtf8(key);
  if (warn)
    Log::warning("preferences: the key \"" + fixed + "\" is not valid UTF-8; invalid bytes were replaced with U+FFFD");
  return fixed;
}

const Preferences::Value* findValue(std::string_view key) {
  auto& values = store().values;
  auto it = validUtf8(key) ? values.find(key) : values.find(storedKey(key, false));
  return it == values.end() ? nullptr : &it->second;
}

bool sameValue(const Preferences::Value& a, const Preferences::Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* fa = std::get_if<float>(&a)) return std::memcmp(fa, &std::get<float>(b), sizeof(float)) == 0;
  return a == b;
}

void put(std::string_view key, Preferences::Value value) {
  Store& s = store();
  std::string k = storedKey(key, true);
  auto it = s.values.find(k);
  if (it != s.values.end()) {
    if (sameValue(it->second, value)) return;
    it->second = std::move(value);
  } else {
    s.values.emplace(std::move(k), std::move(value));
  }
  s.dirty = true;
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
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  std::string out(buf, end);
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

// Reads the fixed shape of the file, event by event, so that floats are read from their
// own digits and a key that appears twice is caught.
class Decoder {
 public:
  using string_t = Json::string_t;
  Decoder(Preferences::Values& out, std::string& error) : out_(out), error_(error) {}

  bool null() { return scalar("null"); }
  bool boolean(bool) { return scalar("true or false"); }
  bool number_integer(Json::number_integer_t v) {
    if (depth_ == 1 && top_ == "format") return format(v == 1, std::to_string(v));
    if (depth_ == 2 && section_ == Section::Int) return putInt(v, [v] { return std::to_string(v); });
    if (depth_ == 2 && section_ == Section::Float) return putFloat(static_cast<float>(v));
    return scalar("a whole number");
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    if (depth_ == 1 && top_ == "format") return format(v == 1, std::to_string(v));
    if (depth_ == 2 && section_ == Section::Int) {
      const int64_t clamped = v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                  ? std::numeric_limits<int64_t>::max()
                                  : static_cast<int64_t>(v);
      return putInt(clamped, [v] { return std::to_string(v); });
    }
    if (depth_ == 2 && section_ == Section::Float) return putFloat(static_cast<float>(v));
    return scalar("a whole number");
  }
  bool number_float(Json::number_float_t v, const string_t& digits) {
    if (depth_ == 2 && section_ == Section::Float) {
      float f = 0;
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), f);
      if (ec == std::errc::result_out_of_range) {
        if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
          return fail("value of \"" + key_ + "\" in \"float\" (" + digits + ") is too large for a 32-bit float");
        f = static_cast<float>(v);
      } else if (ec != std::errc() || ptr != digits.data() + digits.size()) {
        f = static_cast<float>(v);
      }
      return putFloat(f);
    }
    return scalar("a number with a fraction or exponent");
  }
  bool string(string_t& v) {
    if (depth_ == 2 && section_ == Section::String) return putValue(std::move(v));
    if (depth_ == 2 && section_ == Section::Float) {
      if (v == "NaN") return putFloat(std::numeric_limits<float>::quiet_NaN());
      if (v == "Infinity") return putFloat(std::numeric_limits<float>::infinity());
      if (v == "-Infinity") return putFloat(-std::numeric_limits<float>::infinity());
    }
    return scalar("a string");
  }
  bool binary(Json::binary_t&) { return scalar("binary data"); }
  bool start_object(std::size_t) {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    if (depth_ == 1 && section_ != Section::None) {
      depth_ = 2;
      return true;
    }
    return scalar("an object");
  }
  bool end_object() {
    if (depth_ == 2) section_ = Section::None;
    --depth_;
    return true;
  }
  bool start_array(std::size_t) { return scalar("a list"); }
  bool end_array() { return true; }
  bool key(string_t& k) {
    if (depth_ == 1) {
      int slot = k == "format" ? 0 : k == "int" ? 1 : k == "float" ? 2 : k == "string" ? 3 : -1;
      if (slot < 0) return fail("unknown entry \"" + k + "\" at the top level (expected format, int, float, string)");
      if (seen_[slot]) return fail("the entry \"" + k + "\" appears twice");
      seen_[slot] = true;
      top_ = k;
      section_ = slot == 1 ? Section::Int : slot == 2 ? Section::Float : slot == 3 ? Section::String : Section::None;
      return true;
    }
    if (out_.count(k)) return fail("the key \"" + k + "\" appears twice");
    key_ = std::move(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    std::string what = ex.what();
    if (auto at = what.find("] "); what.rfind("[json.exception.", 0) == 0 && at != std::string::npos)
      what = what.substr(at + 2);
    return fail("not valid JSON: " + what);
  }

  bool finish() {
    if (!seen_[0]) return fail("no \"format\" entry");
    return true;
  }

 private:
  enum class Section { None, Int, Float, String };

  bool fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
  }
  // A value of the wrong kind at the current place.
  bool scalar(const char* found) {
    if (depth_ == 0) return fail(std::string("the top level is ") + found + ", not an object");
    if (depth_ == 1) {
      if (top_ == "format") return fail(std::string("\"format\" is ") + found + ", expected 1");
      return fail("\"" + top_ + "\" is " + found + ", expected an object of keys");
    }
    const char* want = section_ == Section::Int ? "a whole number" : section_ == Section::Float ? "a number" : "a string";
    const char* name = section_ == Section::Int ? "int" : section_ == Section::Float ? "float" : "string";
    return fail("value of \"" + key_ + "\" in \"" + name + "\" is " + found + ", expected " + want);
  }
  bool format(bool ok, const std::string& found) {
    if (!ok) return fail("\"format\" is " + found + "; this version reads format 1");
    return true;
  }
  template <class Text>
  bool putInt(int64_t v, Text text) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return fail("value of \"" + key_ + "\" in \"int\" (" + text() + ") does not fit a 32-bit int");
    return putValue(static_cast<int32_t>(v));
  }
  bool putFloat(float f) { return putValue(f); }
  bool putValue(Preferences::Value v) {
    out_.emplace(std::move(key_), std::move(v));
    key_.clear();
    return true;
  }

  Preferences::Values& out_;
  std::string& error_;
  int depth_ = 0;
  Section section_ = Section::None;
  std::string top_;
  std::string key_;
  bool seen_[4] = {false, false, false, false};
};

FileStamp stampOf(const fs::path& p) {
  struct stat st {};
  FileStamp s;
  if (::stat(p.c_str(), &st) != 0) return s;
  s.valid = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

bool pathExists(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult readFile(const fs::path& p, std::string& text, std::string& why) {
  text.clear();
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    why = "cannot be opened: " + errnoText(errno);
    return ReadResult::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
    return ReadResult::Failed;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      why = "cannot be read: " + errnoText(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

bool writeFile(const fs::path& p, std::string_view text, bool sync, std::string& why) {
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot create " + quoted(p) + ": " + errnoText(errno);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = "cannot write " + quoted(p) + ": " + errnoText(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (sync && ::fsync(fd) != 0) {
    why = "cannot sync " + quoted(p) + ": " + errnoText(errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    why = "cannot close " + quoted(p) + ": " + errnoText(errno);
    return false;
  }
  return true;
}

// Makes renames in the folder durable; some filesystems cannot sync a folder, which is fine.
bool syncFolder(const fs::path& dir, std::string& why) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot open the folder " + quoted(dir) + ": " + errnoText(errno);
    return false;
  }
  bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  if (!ok) why = "cannot sync the folder " + quoted(dir) + ": " + errnoText(errno);
  ::close(fd);
  return ok;
}

fs::path damagedName(const fs::path& p) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  fs::path base = withSuffix(p, ".damaged-");
  base += stamp;
  fs::path candidate = base;
  for (int n = 2; pathExists(candidate); ++n) {
    candidate = base;
    candidate += "-";
    candidate += std::to_string(n);
  }
  return candidate;
}

bool moveAside(const fs::path& from, fs::path& to, std::string& why) {
  to = damagedName(from);
  if (::rename(from.c_str(), to.c_str()) != 0) {
    why = errnoText(errno);
    return false;
  }
  std::string ignored;
  syncFolder(folderOf(from), ignored);
  return true;
}

bool decodeFile(const std::string& text, Preferences::Values& out, std::string& why) {
  if (text.empty()) {
    why = "the file is empty";
    return false;
  }
  return Preferences::decode(text, out, why);
}

// The file about to be replaced becomes the last good copy, if it is still what this
// process loaded or wrote (someone else's edit may be damaged, so it is left alone).
void keepLastGoodCopy(const Store& s) {
  if (!s.durable.valid || !(stampOf(s.file) == s.durable)) return;
  fs::path bak = withSuffix(s.file, ".bak");
  fs::path bakTmp = withSuffix(s.file, ".bak.tmp");
  ::unlink(bakTmp.c_str());
  std::string why;
  bool made = ::link(s.file.c_str(), bakTmp.c_str()) == 0 || writeFile(bakTmp, s.durableText, true, why);
  if (!made || ::rename(bakTmp.c_str(), bak.c_str()) != 0) {
    Log::debug("preferences: could not keep the last good copy " + quoted(bak) + (why.empty() ? "" : ": " + why));
    ::unlink(bakTmp.c_str());
  }
}

bool flushFailed(Store& s, const std::string& why) {
  std::string text = "preferences: could not save " + quoted(s.file) + ": " + why +
                     "; the values stay in memory and the next save tries again";
  if (text != s.lastFailure) {
    Log::error(text);
    s.lastFailure = text;
  } else {
    Log::debug(text);
  }
  return false;
}

}  // namespace

fs::path Preferences::locate(const std::string& cliPath) {
  if (!cliPath.empty()) return cliPath;
  if (const char* env = std::getenv("TUMBLEBRAWL_PREFS"); env && *env) return env;
  char* base = SDL_GetPrefPath("", "tumblebrawl");
  if (!base) {
    Log::error(std::string("preferences: there is no per-user folder (") + SDL_GetError() +
               "); progress will not be saved. Pass --prefs PATH to choose a file");
    return {};
  }
  fs::path p = fs::path(base) / "prefs.json";
  SDL_free(base);
  return p;
}

bool Preferences::open(const fs::path& file) {
  Store& s = store();
  if (!s.file.empty() && s.dirty) flush();
  s = Store{};
  s.file = file;
  if (file.empty()) return true;

  std::string text, why;
  Values loaded;
  ReadResult r = readFile(file, text, why);
  if (r == ReadResult::Missing) {
    Log::debug("preferences: no file at " + quoted(file) + " yet; starting with an empty store");
    return true;
  }
  if (r == ReadResult::Ok && decodeFile(text, loaded, why)) {
    s.values = std::move(loaded);
    s.durable = stampOf(file);
    s.durableText = std::move(text);
    Log::debug("preferences: loaded " + std::to_string(s.values.size()) + " keys from " + quoted(file));
    return true;
  }

  fs::path aside;
  std::string moveWhy;
  if (moveAside(file, aside, moveWhy)) {
    Log::warning("preferences: " + quoted(file) + " is damaged (" + why + "); moved it aside to " + quoted(aside));
  } else {
    Log::error("preferences: " + quoted(file) + " is damaged (" + why + ") and could not be moved aside to " +
               quoted(aside) + " (" + moveWhy + "); it will not be overwritten, so changes stay in memory");
    s.blocked = true;
  }

  fs::path bak = withSuffix(file, ".bak");
  std::string bakWhy;
  loaded.clear();
  r = readFile(bak, text, bakWhy);
  if (r == ReadResult::Ok && decodeFile(text, loaded, bakWhy)) {
    s.values = std::move(loaded);
    s.dirty = true;
    Log::warning("preferences: using the last good copy " + quoted(bak) + " (" + std::to_string(s.values.size()) +
                 " keys)");
    // Written back at once, so the recovered state survives even if the game never saves.
    if (!s.blocked) flush();
  } else if (r == ReadResult::Missing) {
    Log::warning("preferences: there is no last good copy " + quoted(bak) + "; starting with an empty store");
  } else {
    fs::path bakAside;
    std::string bakMoveWhy;
    if (moveAside(bak, bakAside, bakMoveWhy))
      Log::warning("preferences: the last good copy " + quoted(bak) + " is damaged too (" + bakWhy +
                   "); moved it aside to " + quoted(bakAside) + "; starting with an empty store");
    else
      Log::warning("preferences: the last good copy " + quoted(bak) + " is damaged too (" + bakWhy +
                   "); starting with an empty store");
  }
  return false;
}

const fs::path& Preferences::file() { return store().file; }

int32_t Preferences::getInt(std::string_view key) {
  const Value* v = findValue(key);
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : 0;
}

float Preferences::getFloat(std::string_view key) {
  const Value* v = findValue(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : 0.0f;
}

std::string Preferences::getString(std::string_view key) {
  const Value* v = findValue(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

void Preferences::setInt(std::string_view key, int32_t value) { put(key, value); }
void Preferences::setFloat(std::string_view key, float value) { put(key, value); }

void Preferences::setString(std::string_view key, std::string_view value) {
  if (validUtf8(value)) {
    put(key, std::string(value));
    return;
  }
  Log::warning("preferences: the value of \"" + toValidUtf8(key) +
               "\" is not valid UTF-8; invalid bytes were replaced with U+FFFD");
  put(key, toValidUtf8(value));
}

bool Preferences::hasKey(std::string_view key) { return findValue(key) != nullptr; }

Preferences::Type Preferences::typeOf(std::string_view key) {
  const Value* v = findValue(key);
  if (!v) return Type::None;
  return std::holds_alternative<int32_t>(*v) ? Type::Int : std::holds_alternative<float>(*v) ? Type::Float : Type::String;
}

void Preferences::deleteKey(std::string_view key) {
  Store& s = store();
  auto it = s.values.find(storedKey(key, false));
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = true;
}

void Preferences::deleteAll() {
  Store& s = store();
  if (s.values.empty()) return;
  s.values.clear();
  s.dirty = true;
}

const Preferences::Values& Preferences::values() { return store().values; }

bool Preferences::flush() {
  Store& s = store();
  if (s.file.empty()) {
    Log::debug("preferences: no file to save to; the values stay in memory");
    return false;
  }
  if (s.blocked) return flushFailed(s, "the damaged file there could not be moved aside, so it is not overwritten");
  if (!s.dirty) return true;

  std::string text = encode(s.values);
  fs::path dir = folderOf(s.file);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) fs::create_directories(dir, ec);
  fs::path tmp = withSuffix(s.file, ".tmp");
  std::string why;
  if (!writeFile(tmp, text, true, why)) {
    ::unlink(tmp.c_str());
    return flushFailed(s, why);
  }
  keepLastGoodCopy(s);
  if (::rename(tmp.c_str(), s.file.c_str()) != 0) {
    why = "cannot replace it with " + quoted(tmp) + ": " + errnoText(errno);
    ::unlink(tmp.c_str());
    return flushFailed(s, why);
  }
  if (!syncFolder(dir, why)) Log::warning("preferences: saved " + quoted(s.file) + " but " + why);
  s.durable = stampOf(s.file);
  s.durableText = std::move(text);
  s.dirty = false;
  s.lastFailure.clear();
  return true;
}

bool Preferences::hasPendingWrites() { return store().dirty; }

void Preferences::onAppBackground() { flush(); }
void Preferences::onAppQuit() { flush(); }

void Preferences::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      onAppBackground();
      break;
    case SDL_APP_TERMINATING:
    case SDL_QUIT:
      onAppQuit();
      break;
    default:
      break;
  }
}

std::string Preferences::encode(const Values& values) {
  std::string ints, floats, strings;
  auto add = [](std::string& section, const std::string& key) -> std::string& {
    section += section.empty() ? "\n    " : ",\n    ";
    // Keys and strings reach the store only as valid UTF-8; a stray one is still never written raw.
    appendJsonString(section, validUtf8(key) ? key : toValidUtf8(key));
    section += ": ";
    return section;
  };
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

bool Preferences::decode(std::string_view text, Values& out, std::string& error) {
  Values parsed;
  std::string why;
  Decoder decoder(parsed, why);
  if (!Json::sax_parse(text.begin(), text.end(), &decoder) || !decoder.finish()) {
    error = why.empty() ? "not valid JSON" : why;
    return false;
  }
  out = std::move(parsed);
  return true;
}

void Preferences::resetForTests() { store() = Store{}; }

TB_PROCESS_RECORD(Preferences);

}  // namespace tb
