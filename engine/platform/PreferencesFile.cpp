/*
 * Reads the preference file and replaces it by way of a synced temporary and a rename, with
 * helpers that set old versions aside under names in the same folder. Nothing is remembered
 * between calls: the caller holds a FileStamp and hands it back to keepLastGoodCopy, which has to
 * run while the old file still has its name, as the beforeReplace step of replaceFile allows.
 * Failures come back as a result with a phrase in `why`, except for the last good copy, whose
 * failure is only logged.
 */
#include "engine/platform/PreferencesFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/BrowserPage.h"

namespace tb::prefs {
namespace {

namespace fs = std::filesystem;

std::string errnoText(int e) { return std::strerror(e); }

bool pathExists(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

// Null means a regular file, the one accepted kind. A link shows only in a mode taken by lstat,
// since stat would report its target.
const char* kindOf(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISLNK(mode)) return "is a symbolic link; give the path of the file itself";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  return "is not a regular file";
}

// The stamp is local time to the second, so when the plain name is taken the next tries end in
// "-2", then "-3". A dangling link counts as taken too, because pathExists looks at the link
// itself.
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

}  // namespace

// An invalid stamp equals nothing, not even another invalid one, so a missing file never passes
// for an unchanged one.
bool FileStamp::operator==(const FileStamp& o) const {
  return valid && o.valid && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
         mtime.tv_nsec == o.mtime.tv_nsec;
}

FileStamp stampOf(const fs::path& p) {
  struct stat st {};
  FileStamp s;
  if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
  s.valid = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

std::string quoted(const fs::path& p) {
  std::string out(1, '"');
  out += p.string();
  out += '"';
  return out;
}

// Extends the last name instead of adding a component as operator/ would: "a/prefs" with ".tmp"
// gives "a/prefs.tmp".
fs::path withSuffix(const fs::path& p, const char* suffix) {
  fs::path out = p;
  out += suffix;
  return out;
}

// A bare file name has an empty parent, which could be neither opened nor created as a folder,
// hence ".".
fs::path folderOf(const fs::path& p) {
  fs::path dir = p.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// A path that lstat cannot examine also gives ""; readFile is what reports that error.
std::string refusal(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return "";
  const char* kind = kindOf(st.st_mode);
  return kind ? kind : "";
}

// `text` counts only on Ok: a read that fails midway leaves the part read so far. Missing sets no
// `why`.
ReadResult readFile(const fs::path& p, std::string& text, std::string& why) {
  text.clear();
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    why = "cannot be examined: " + errnoText(errno);
    return ReadResult::Failed;
  }
  if (const char* kind = kindOf(st.st_mode)) {
    why = kind;
    return ReadResult::Refused;
  }
  // Not following links and not blocking, in case the path changed since it was examined.
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // The file can vanish between lstat and open, which is still Missing and not a failure.
    if (errno == ENOENT) return ReadResult::Missing;
    why = "cannot be opened: " + errnoText(errno);
    return errno == ELOOP ? ReadResult::Refused : ReadResult::Failed;
  }
  // Judges the opened descriptor rather than the name, so a file swapped in after lstat is checked
  // as well.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = kindOf(st.st_mode) ? kindOf(st.st_mode) : "is not a regular file";
    return ReadResult::Refused;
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

bool writeNewFile(const fs::path& p, std::string_view text, std::string& why) {
  ::unlink(p.c_str());
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot create " + quoted(p) + ": " + errnoText(errno);
    return false;
  }
  size_t done = 0;
  // write may take less than asked: of 100 bytes it may take 60, and the next round then offers
  // the last 40. Empty text skips the loop and leaves an empty file.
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
  // The data must be on disk before a caller renames this file into place, or a crash could leave
  // the final name on incomplete content.
  if (::fsync(fd) != 0) {
    why = "cannot sync " + quoted(p) + ": " + errnoText(errno);
    ::close(fd);
    return false;
  }
  // Some filesystems report a delayed write error only at close, so this too decides success.
  if (::close(fd) != 0) {
    why = "cannot close " + quoted(p) + ": " + errnoText(errno);
    return false;
  }
  return true;
}

bool syncFolder(const fs::path& dir, std::string& why) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot open the folder " + quoted(dir) + ": " + errnoText(errno);
    return false;
  }
  // EINVAL and EROFS count as success: the folder cannot be synced there, and the rename itself
  // has been done.
  bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  if (!ok) why = "cannot sync the folder " + quoted(dir) + ": " + errnoText(errno);
  ::close(fd);
  // In a browser the folder lives in memory until it is written to the page's storage.
  BrowserPage::saveStorage();
  return ok;
}

bool replaceFile(const fs::path& file, std::string_view text, const std::function<void()>& beforeReplace,
                 std::string& why, std::string& warning) {
  const fs::path dir = folderOf(file);
  std::error_code ec;
  // The error code is not examined here; if the folder is still absent, creating the temporary
  // fails and explains it in `why`.
  if (!fs::is_directory(dir, ec)) fs::create_directories(dir, ec);
  // Beside the target, so that both are normally on one filesystem, where rename swaps the name in
  // a single step.
  const fs::path tmp = withSuffix(file, ".tmp");
  if (!writeNewFile(tmp, text, why)) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The new content is already synced and `file` is still the old version, the last moment to link
  // or copy it.
  if (beforeReplace) beforeReplace();
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    why = "cannot replace it with " + quoted(tmp) + ": " + errnoText(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  warning.clear();
  // From here the file has been replaced, so a failed folder sync is a warning and the result
  // stays true.
  if (!syncFolder(dir, why)) warning = why;
  return true;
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

bool copyAside(const fs::path& from, std::string_view text, fs::path& to, std::string& why) {
  to = damagedName(from);
  // A hard link keeps the old content as long as `from` is later replaced by rename and not
  // rewritten in place. Where links are not possible, `text` is written out instead.
  if (::link(from.c_str(), to.c_str()) != 0 && !writeNewFile(to, text, why)) return false;
  std::string ignored;
  syncFolder(folderOf(from), ignored);
  return true;
}

void keepLastGoodCopy(const fs::path& file, const FileStamp& durable, std::string_view durableText) {
  if (!durable.valid || !(stampOf(file) == durable)) return;
  fs::path bak = withSuffix(file, ".bak");
  fs::path bakTmp = withSuffix(file, ".bak.tmp");
  ::unlink(bakTmp.c_str());
  std::string why;
  // link fails on an existing name, so the leftover temporary is removed first. Building under
  // ".bak.tmp" keeps the previous ".bak" until the rename takes its place.
  bool made = ::link(file.c_str(), bakTmp.c_str()) == 0 || writeNewFile(bakTmp, durableText, why);
  if (!made || ::rename(bakTmp.c_str(), bak.c_str()) != 0) {
    Log::debug("preferences: could not keep the last good copy " + quoted(bak) + (why.empty() ? "" : ": " + why));
    ::unlink(bakTmp.c_str());
  }
}

}  // namespace tb::prefs
