#pragma once
#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The file operations behind the preference store: reading without following links or
// blocking, exclusive synced writes, moving a damaged file aside, the last good copy.
namespace tb::prefs {

// Identifies one version of a file, to tell whether someone else replaced it.
struct FileStamp {
  bool valid = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const FileStamp& o) const;
};
FileStamp stampOf(const std::filesystem::path& p);

std::string quoted(const std::filesystem::path& p);
std::filesystem::path withSuffix(const std::filesystem::path& p, const char* suffix);
std::filesystem::path folderOf(const std::filesystem::path& p);

// Why the path cannot hold a store ("" when it can): it exists and is not a regular file
// (a folder, a device, a FIFO, a socket or a symbolic link).
std::string refusal(const std::filesystem::path& p);

enum class ReadResult { Ok, Missing, Refused, Failed };
// Reads a regular file; anything else is refused, without opening it (so a FIFO never blocks).
ReadResult readFile(const std::filesystem::path& p, std::string& text, std::string& why);

// Creates `p` afresh (an old file or link of that name is removed first, never followed),
// writes `text` and syncs it.
bool writeNewFile(const std::filesystem::path& p, std::string_view text, std::string& why);

// Makes renames in the folder durable; some filesystems cannot sync a folder, which is fine.
bool syncFolder(const std::filesystem::path& dir, std::string& why);

// Replaces `file` with `text` so that a crash at any moment leaves the old or the new file:
// writes FILE.tmp afresh (creating the folder if needed) and syncs it, calls beforeReplace,
// renames FILE.tmp over FILE and syncs the folder. False (with `why`, and no FILE.tmp left)
// when FILE was not replaced; `warning` is set when only the folder sync failed afterwards.
bool replaceFile(const std::filesystem::path& file, std::string_view text, const std::function<void()>& beforeReplace,
                 std::string& why, std::string& warning);

// Renames `from` to a fresh FILE.damaged-YYYYMMDD-HHMMSS name beside it.
bool moveAside(const std::filesystem::path& from, std::filesystem::path& to, std::string& why);
// Keeps a copy of `from` (whose content is `text`) under a fresh damaged name, leaving it in place.
bool copyAside(const std::filesystem::path& from, std::string_view text, std::filesystem::path& to, std::string& why);

// The file about to be replaced becomes FILE.bak, if it is still the version `durable`
// (someone else's edit may be damaged, so it is left alone).
void keepLastGoodCopy(const std::filesystem::path& file, const FileStamp& durable, std::string_view durableText);

}  // namespace tb::prefs
