/*
 * Keeps the saved values in one process-wide Store and moves them between memory and a JSON file.
 * open() fills the store from the file or its backup, the setters go through put(), which marks it
 * dirty only on a real change, and flush() encodes a dirty store and replaces the file. The
 * refusal and blocked fields stop flush() from touching a path that must be left alone. setAside()
 * and bringBack() swap whole stores on a stack. No lock is taken here, so calls must not overlap
 * between threads.
 */
#include "engine/platform/Preferences.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/ProcessRecords.h"
#include "engine/platform/PreferencesCodec.h"
#include "engine/platform/PreferencesFile.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using namespace prefs;

struct Store {
  fs::path file;
  Preferences::Values values;
  bool dirty = false;
  bool blocked = false;     // FILE is damaged and could not be moved aside, so it must not be overwritten
  std::string refusal;      // why FILE's path cannot hold a store, so nothing there is touched
  FileStamp durable;        // FILE as this process last loaded or wrote it
  std::string durableText;  // its content, for the copy fallback of the backup
  std::string lastFailure;  // the last flush failure logged, so a failing flush per write does not flood the log
};

Store& store() {
  static Store s;
  return s;
}

std::vector<Store>& setAsideStores() {
  static std::vector<Store> stores;
  return stores;
}

// The key as stored; invalid UTF-8 maps to its replacement form, for reads and writes alike.
std::string storedKey(std::string_view key, bool warn) {
  if (validUtf8(key)) return std::string(key);
  std::string fixed = toValidUtf8(key);
  if (warn)
    Log::warning("preferences: the key \"" + fixed + "\" is not valid UTF-8; invalid bytes were replaced with U+FFFD");
  return fixed;
}

// A valid key is looked up as a view, without building a string, because the map's comparator is
// transparent. Only an invalid key is converted first, without a warning, as this is a read.
const Preferences::Value* findValue(std::string_view key) {
  auto& values = store().values;
  auto it = validUtf8(key) ? values.find(key) : values.find(storedKey(key, false));
  return it == values.end() ? nullptr : &it->second;
}

// Floats are compared by their bits: a NaN written again over the same NaN counts as unchanged,
// while 0.0 and -0.0 count as different. With == the NaN would mark the store dirty on every write
// and the change of sign would be lost.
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
    // Writing the value a key already holds leaves dirty alone, so a flush after it has nothing to
    // save. The same number in another type is a change: int 1 over float 1.0 replaces the value.
    if (sameValue(it->second, value)) return;
    it->second = std::move(value);
  } else {
    s.values.emplace(std::move(k), std::move(value));
  }
  s.dirty = true;
}

bool decodeFile(const std::string& text, Preferences::Values& out, std::string& why,
                std::vector<std::string>* dropped) {
  if (text.empty()) {
    why = "the file is empty";
    return false;
  }
  return Preferences::decode(text, out, why, dropped);
}

// Returns false in every case, so that flush() can log and fail in one statement. The first report
// of a failure is an error, and the same text again goes to the debug log until a flush succeeds
// or the reason changes.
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

// The good keys of a file with some unusable values: the file is kept aside as it was,
// and the store without the dropped values is written back.
void keepGoodKeys(Store& s, const std::string& text, const std::vector<std::string>& dropped) {
  for (auto& d : dropped) Log::warning("preferences: " + quoted(s.file) + ": " + d);
  fs::path aside;
  std::string why;
  // The copy must exist before the flush below, because that flush replaces the damaged file. When
  // no copy can be kept, blocked makes every later flush of this store fail instead.
  if (!copyAside(s.file, text, aside, why)) {
    Log::error("preferences: " + quoted(s.file) + " is partly damaged and no copy of it could be kept (" + why +
               "); it will not be overwritten, so changes stay in memory");
    s.blocked = true;
    return;
  }
  Log::warning("preferences: kept " + std::to_string(s.values.size()) + " good keys of " + quoted(s.file) +
               "; a copy of the damaged file is at " + quoted(aside));
  // Values just loaded do not count as a change, so without this flush() would return early and
  // the damaged file would stay.
  s.dirty = true;
  Preferences::flush();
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
  // SDL allocated this string and it must be given back with SDL_free, which is possible only now
  // that the path holds its own copy.
  SDL_free(base);
  return p;
}

bool Preferences::open(const fs::path& file) {
  Store& s = store();
  // Has to come before the assignment below, which discards the old file path and values.
  if (!s.file.empty() && s.dirty) flush();
  s = Store{};
  s.file = file;
  if (file.empty()) return true;

  std::string text, why;
  Values loaded;
  std::vector<std::string> dropped;
  ReadResult r = readFile(file, text, why);
  // The store stays clean here, so no file is created until a value changes and is flushed.
  if (r == ReadResult::Missing) {
    Log::debug("preferences: no file at " + quoted(file) + " yet; starting with an empty store");
    return true;
  }
  if (r == ReadResult::Refused) {
    // flush() tests this text, so setting it is what keeps later saves away from the path.
    s.refusal = why;
    Log::error("preferences: " + quoted(file) + " " + why + "; it is left as it is and progress will not be saved");
    return false;
  }
  if (r == ReadResult::Ok && decodeFile(text, loaded, why, &dropped)) {
    s.values = std::move(loaded);
    if (!dropped.empty()) {
      keepGoodKeys(s, text, dropped);
      return false;
    }
    // Set only after a clean load or a successful save; flush() passes both fields on when it
    // keeps the last good copy.
    s.durable = stampOf(file);
    s.durableText = std::move(text);
    Log::debug("preferences: loaded " + std::to_string(s.values.size()) + " keys from " + quoted(file));
    return true;
  }

  // Reached when the file could not be read or decoded. It is moved away before the backup is
  // tried, because recovering from the backup writes to this same path.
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
  if (r == ReadResult::Ok && decodeFile(text, loaded, bakWhy, &dropped)) {
    s.values = std::move(loaded);
    // The values came from the backup and not from the file itself, so they count as unsaved. If
    // the store is blocked they stay pending in memory.
    s.dirty = true;
    for (auto& d : dropped) Log::warning("preferences: " + quoted(bak) + ": " + d);
    Log::warning("preferences: using the last good copy " + quoted(bak) + " (" + std::to_string(s.values.size()) +
                 " keys)");
    // Written back at once, so the recovered state survives even if the game never saves.
    if (!s.blocked) flush();
  } else if (r == ReadResult::Missing) {
    Log::warning("preferences: there is no last good copy " + quoted(bak) + "; starting with an empty store");
  } else if (r == ReadResult::Refused) {
    Log::warning("preferences: the last good copy " + quoted(bak) + " " + bakWhy +
                 "; it is left as it is; starting with an empty store");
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
  // False even when the backup loaded, so the caller learns that the file itself was damaged.
  return false;
}

const fs::path& Preferences::file() { return store().file; }
const std::string& Preferences::refusal() { return store().refusal; }

int32_t Preferences::getInt(std::string_view key) {
  const Value* v = findValue(key);
  // get_if gives null for another type, and no conversion is tried: a key holding the float 1.5
  // reads as 0 here.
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
  // The key goes to put() as it came, since put() repairs it and gives its own warning.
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
  // The key is repaired as it is on writing, so a value stored under an invalid key can be deleted
  // with that same key.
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
  // This test and the next come before the dirty test, so a store that cannot be saved reports
  // failure even with nothing pending.
  if (!s.refusal.empty()) return flushFailed(s, "the path " + s.refusal);
  if (s.blocked) return flushFailed(s, "the damaged file there could not be moved aside, so it is not overwritten");
  if (!s.dirty) return true;

  std::string text = encode(s.values);
  std::string why, warning;
  // The backup step is passed in as a callback so that it runs inside the replacement, while the
  // old file is still in place. On failure the function returns with dirty still set, which is
  // what makes the next flush try again.
  if (!replaceFile(s.file, text, [&s] { keepLastGoodCopy(s.file, s.durable, s.durableText); }, why, warning))
    return flushFailed(s, why);
  if (!warning.empty()) Log::warning("preferences: saved " + quoted(s.file) + " but " + warning);
  s.durable = stampOf(s.file);
  s.durableText = std::move(text);
  s.dirty = false;
  // Cleared so that the same failure, if it comes back after this save, is logged as an error
  // again.
  s.lastFailure.clear();
  return true;
}

bool Preferences::hasPendingWrites() { return store().dirty; }

void Preferences::onAppBackground() { flush(); }
void Preferences::onAppQuit() { flush(); }

// Several of these events can arrive for one exit; after a successful save the later ones find the
// store clean and write nothing.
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

void Preferences::setAside(Values values) {
  setAsideStores().push_back(std::move(store()));
  // The moved-from store must be replaced by a fresh one. Its empty file path is what keeps
  // flush() from writing while the real store is aside.
  store() = Store{};
  store().values = std::move(values);
}

void Preferences::bringBack() {
  auto& aside = setAsideStores();
  if (aside.empty()) return;
  // The temporary store and whatever was written to it are discarded here.
  store() = std::move(aside.back());
  aside.pop_back();
}

bool Preferences::isAside() { return !setAsideStores().empty(); }

void Preferences::resetForTests() {
  store() = Store{};
  setAsideStores().clear();
}

TB_PROCESS_RECORD(Preferences);

}  // namespace tb
