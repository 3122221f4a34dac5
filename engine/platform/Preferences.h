#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

union SDL_Event;

namespace tb {

// The process-wide durable key-value store of saved progress: 32-bit ints, 32-bit floats
// and strings under case-sensitive keys. Reads never take a default: an absent key (or one
// holding another type) reads 0, 0.0f or "". Writes stay in memory until flush().
//
// File: JSON, {"format": 1, "int": {...}, "float": {...}, "string": {...}}, keys sorted.
// A float that JSON cannot hold is written as the string "NaN", "Infinity" or "-Infinity"
// in the float section. Strings and keys are stored as valid UTF-8: invalid bytes are
// replaced by U+FFFD when written (with a warning), so the file always loads again.
//
// Durability: flush() writes FILE.tmp in the same folder, syncs it, keeps the previous
// file as the last good copy FILE.bak (a hard link, or a copy where links are refused),
// renames FILE.tmp over FILE and syncs the folder. A crash at any moment leaves FILE
// holding the old or the new state. FILE.tmp is always created afresh (O_EXCL), never
// through a link of that name.
//
// Damage: a regular FILE that cannot be read as this format is moved aside to
// FILE.damaged-YYYYMMDD-HHMMSS, and FILE.bak is used (and written back to FILE) when it
// loads; otherwise the store starts empty, as a new install. A FILE whose shape reads but
// some values do not (a wrong type, a number out of range, a key twice, an unknown entry)
// keeps every good key: each bad one is dropped with a log line, a copy of the file is kept
// under the damaged name, and the store is written back without them.
//
// Paths that are not a regular file are refused: a folder, device, FIFO, socket or a
// symbolic link is never read, moved or written (a link could point at any file, and
// replacing it with a file would cut it silently); refusal() says why and the store lives
// in memory. Give the path of the file itself instead of a link.
class Preferences {
 public:
  using Value = std::variant<int32_t, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;
  enum class Type { None, Int, Float, String };

  // The file to use: cliPath when not empty, else $TUMBLEBRAWL_PREFS when set and not
  // empty, else prefs.json in SDL's per-user folder (created if needed). Empty when there
  // is no per-user folder (logged); the store then lives in memory only.
  static std::filesystem::path locate(const std::string& cliPath);

  // Flushes pending writes to the current file, then loads `file`. A missing file gives an
  // empty store. Returns false when the file was damaged (see above: the store then holds
  // its good keys, the last good copy or nothing) or refused. An empty path detaches the store.
  static bool open(const std::filesystem::path& file);
  static const std::filesystem::path& file();
  // Why the last open() refused its path, such as "is a folder, not a file"; "" when it did not.
  static const std::string& refusal();

  static int32_t getInt(std::string_view key);
  static float getFloat(std::string_view key);
  static std::string getString(std::string_view key);
  static void setInt(std::string_view key, int32_t value);
  static void setFloat(std::string_view key, float value);
  static void setString(std::string_view key, std::string_view value);
  static bool hasKey(std::string_view key);
  static Type typeOf(std::string_view key);
  static void deleteKey(std::string_view key);
  static void deleteAll();
  static const Values& values();

  // Makes every write durable. False when nothing could be written (no file, a damaged
  // file that could not be moved aside, a read-only folder, a full disk): the reason is
  // logged, the values stay in memory and the next flush tries again. Never throws.
  static bool flush();
  static bool hasPendingWrites();

  // The app calls these when it goes to the background or quits; both flush.
  static void onAppBackground();
  static void onAppQuit();
  // Flushes on SDL's background, terminating and quit events; other events are ignored.
  static void handleEvent(const SDL_Event& event);

  // The file format on its own, for tools, tests and the fuzzer. decode() fills `out`
  // only on success; on failure `error` says what is wrong and where. With `dropped`, a
  // value that cannot be used is left out and described there instead of failing.
  static std::string encode(const Values& values);
  static bool decode(std::string_view text, Values& out, std::string& error,
                     std::vector<std::string>* dropped = nullptr);

  // Sets the store aside, file and pending writes alike, and goes on with a store in memory
  // holding `values` (what a replay starts from): nothing written to it reaches a file.
  // bringBack() returns to the store set aside last; calls nest.
  static void setAside(Values values);
  static void bringBack();
  static bool isAside();

  // Forgets the file and every value, without writing; for test fixtures only.
  static void resetForTests();
};

}  // namespace tb
