#include "system/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/system_error.h"
#include "system/file_handle.h"
#include "system/write_fully.h"

namespace kb {
namespace {

// How many symbolic links in a row are followed before the chain counts as a loop.
constexpr int kMaxLinks = 40;
// What follows the target's name in a temporary file's name, before mkstemp's six characters.
constexpr char kTemporaryMark[] = ".tmp";
constexpr size_t kSuffixLength = 6;

// A failure of the step, with errno (EIO when the step left none).
SaveResult Failure(std::string operation, int error) {
  return {std::move(operation), error != 0 ? error : EIO};
}

// The part of a path up to and including its last slash; empty for a bare name.
std::string FolderPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The folder a path lies in, as a path of its own.
std::string FolderOf(const std::string& path) {
  const std::string prefix = FolderPrefix(path);
  return prefix.empty() ? "." : prefix;
}

// Makes the rename in the folder of path durable; a folder that cannot be synced is left be.
void SyncFolder(const std::string& path) {
  const FileHandle folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) ::fsync(folder.get());
}

// The file a path finally names: its chain of symbolic links followed, a relative link target
// taken from the link's folder; with its status when it exists.
SaveResult ResolveLinks(const std::string& path, std::string& target, struct stat& status,
                        bool& exists) {
  target = path;
  exists = false;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    if (::lstat(target.c_str(), &status) != 0)
      return errno == ENOENT ? SaveResult{} : Failure("Prüfen von " + target, errno);
    exists = !S_ISLNK(status.st_mode);
    if (exists) return {};
    std::vector<char> link(static_cast<size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (length < 0) return Failure("Lesen des Verweises " + target, errno);
    if (static_cast<size_t>(length) >= link.size()) continue;  // it grew meanwhile: read again
    const std::string next(link.data(), static_cast<size_t>(length));
    target = next.starts_with('/') ? next : FolderPrefix(target) + next;
  }
  return Failure("Folgen des Verweises " + path, ELOOP);
}

// The failure for something other than a regular file at target: a folder or a device, FIFO or
// socket is never replaced.
SaveResult CheckRegular(const std::string& target, const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return Failure("Ersetzen von " + target, EISDIR);
  if (!S_ISREG(status.st_mode)) return Failure("Ersetzen von " + target, kNotRegularFile);
  return {};
}

// Whether the user may write the regular file at target: opened for writing without following
// a link, without blocking and without taking a terminal, and looked at again once open.
SaveResult CheckWritable(const std::string& target) {
  const FileHandle probe(
      ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!probe.valid()) return Failure("Öffnen von " + target + " zum Schreiben", errno);
  struct stat opened {};
  if (::fstat(probe.get(), &opened) != 0) return Failure("Prüfen von " + target, errno);
  return CheckRegular(target, opened);
}

// The file a save replaces: the name itself when replaceName, else the end of its links; with
// its status (not followed) when it exists.
SaveResult FindTarget(const std::string& path, bool replaceName, std::string& target,
                      struct stat& status, bool& exists) {
  if (!replaceName) return ResolveLinks(path, target, status, exists);
  target = path;
  exists = ::lstat(path.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) return Failure("Prüfen von " + path, errno);
  return {};
}

// Whether the backup may go where backup names: nothing there, a regular file or a link (which
// is replaced, not followed); a folder, device, FIFO or socket stays and calls the save off.
SaveResult CheckBackupPlace(const std::string& backup) {
  struct stat status {};
  if (::lstat(backup.c_str(), &status) != 0)
    return errno == ENOENT ? SaveResult{} : Failure("Prüfen von " + backup, errno);
  if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) return {};
  return Failure("Anlegen der Sicherungskopie " + backup,
                 S_ISDIR(status.st_mode) ? EISDIR : kNotRegularFile);
}

// Whether the file at path (not followed) is the regular file old describes.
bool IsSameRegularFile(const std::string& path, const struct stat& old) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_dev == old.st_dev && status.st_ino == old.st_ino;
}

// Removes a file when it goes out of scope (also on a throw), unless it was kept.
class RemovedUnlessKept {
 public:
  explicit RemovedUnlessKept(std::string path) : path_(std::move(path)) {}
  ~RemovedUnlessKept() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  RemovedUnlessKept(const RemovedUnlessKept&) = delete;
  RemovedUnlessKept& operator=(const RemovedUnlessKept&) = delete;
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

// A new file beside the target, locked while it is open so that a cleanup sees it is in use.
struct LockedTemporary {
  std::string path;
  std::string suffix;  // mkstemp's six characters
  FileHandle file;
};

// Whether the open file is the one the path names.
bool IsFileAt(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Creates and locks TARGET.tmpXXXXXX. A cleanup of another run may take a new file in the moment
// before it is locked; then it is left to that cleanup and another name is tried.
SaveResult CreateLockedTemporary(const std::string& target, LockedTemporary& temporary) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary.path = target + kTemporaryMark + std::string(kSuffixLength, 'X');
    temporary.file = FileHandle(::mkostemp(temporary.path.data(), O_CLOEXEC));
    if (!temporary.file.valid())
      return Failure("Anlegen einer temporären Datei neben " + target, errno);
    if (::flock(temporary.file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
    if (!IsFileAt(temporary.file.get(), temporary.path)) continue;
    temporary.suffix = temporary.path.substr(temporary.path.size() - kSuffixLength);
    return {};
  }
  return Failure("Anlegen einer temporären Datei neben " + target, EAGAIN);
}

// Gives the open file the old file's owner and group as far as allowed, and its permission
// bits; false (errno set) when the bits could not be set.
bool TakeOwnerAndMode(int fd, const struct stat& old) {
  // Another owner or group is only possible for some users; the user's own then stay.
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
  }
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Gives the new file the old file's owner, group and permission bits as far as allowed, or
// those of an ordinary new file (0666 minus the umask).
SaveResult GivePermissions(const LockedTemporary& temporary, const std::string& target,
                           const struct stat* old) {
  const int fd = temporary.file.get();
  bool given = false;
  if (old) {
    given = TakeOwnerAndMode(fd, *old);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    given = ::fchmod(fd, 0666 & ~mask) == 0;
  }
  if (!given) return Failure("Setzen der Rechte von " + target, errno);
  return {};
}

// Copies the file at source into the new file destination with the old file's permissions.
SaveResult CopyFile(const std::string& source, const struct stat& old,
                    const std::string& destination, const FileCalls& calls) {
  const std::string operation = "Kopieren von " + source + " nach " + destination;
  const FileHandle in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!in.valid()) return Failure(operation, errno);
  struct stat opened {};
  if (::fstat(in.get(), &opened) != 0) return Failure(operation, errno);
  if (!S_ISREG(opened.st_mode)) return Failure(operation, kNotRegularFile);
  FileHandle out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!out.valid()) return Failure(operation, errno);
  std::vector<char> block(32768);
  for (;;) {
    const ssize_t got = ::read(in.get(), block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failure(operation, errno);
    if (got == 0) break;
    if (!WriteFully(out.get(), block.data(), static_cast<size_t>(got), calls.write))
      return Failure(operation, errno);
  }
  if (!TakeOwnerAndMode(out.get(), old) || calls.fsync(out.get()) != 0 || !out.Close())
    return Failure(operation, errno);
  return {};
}

// Whether a failed hard link calls for a copy: another file system, or links not allowed here.
bool CopyInstead(int error) {
  return error == EXDEV || error == EPERM || error == EMLINK || error == EOPNOTSUPP;
}

// Keeps the old file at target as the backup: a hard link (a copy where none can be made) under
// a temporary name, renamed over the backup, so that an older backup goes only for a whole one.
SaveResult KeepBackup(const std::string& target, const struct stat& old, const std::string& backup,
                      const std::string& suffix, const FileCalls& calls) {
  const std::string temporary = backup + kTemporaryMark + suffix;
  ::unlink(temporary.c_str());  // only a killed run leaves one: the suffix is this run's own
  RemovedUnlessKept removed(temporary);
  if (calls.link(target.c_str(), temporary.c_str()) != 0) {
    const int error = errno;
    if (!CopyInstead(error)) return Failure("Anlegen der Sicherungskopie " + backup, error);
    if (SaveResult copied = CopyFile(target, old, temporary, calls); !copied) return copied;
  } else if (!IsSameRegularFile(temporary, old)) {
    return Failure("Anlegen der Sicherungskopie " + backup, kNotRegularFile);
  }
  if (calls.rename(temporary.c_str(), backup.c_str()) != 0)
    return Failure("Anlegen der Sicherungskopie " + backup, errno);
  removed.Keep();
  return {};
}

// The six characters behind "BASE.tmp" when name is exactly such a temporary's name; else empty.
std::string TemporarySuffix(const std::string& name, const std::string& base) {
  const std::string stem = base + kTemporaryMark;
  if (name.size() != stem.size() + kSuffixLength || !name.starts_with(stem)) return {};
  const std::string suffix = name.substr(stem.size());
  for (char c : suffix)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return {};
  return suffix;
}

// The suffixes of the temporaries of path that lie in its folder.
std::vector<std::string> TemporarySuffixes(const std::string& path) {
  std::vector<std::string> suffixes;
  DIR* folder = ::opendir(FolderOf(path).c_str());
  if (!folder) return suffixes;
  const std::string base = path.substr(FolderPrefix(path).size());
  while (const dirent* entry = ::readdir(folder)) {
    std::string suffix = TemporarySuffix(entry->d_name, base);
    if (!suffix.empty()) suffixes.push_back(std::move(suffix));
  }
  ::closedir(folder);
  return suffixes;
}

// Locks a temporary without waiting; true when no live run holds it (the lock is kept in lock).
bool LockIfAbandoned(const std::string& path, FileHandle& lock) {
  lock = FileHandle(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  return lock.valid() && ::fstat(lock.get(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0;
}

// Removes the temporaries of target (and of backup, if given) that a killed run left. A backup's
// temporary belongs to the record's temporary with the same suffix, which a live run holds locked.
void RemoveAbandonedTemporaries(const std::string& target, const std::string& backup) {
  if (!backup.empty()) {
    for (const std::string& suffix : TemporarySuffixes(backup)) {
      const std::string partner = target + kTemporaryMark + suffix;
      FileHandle lock;
      const bool partnerGone = ::access(partner.c_str(), F_OK) != 0 && errno == ENOENT;
      if (partnerGone || LockIfAbandoned(partner, lock))
        ::unlink((backup + kTemporaryMark + suffix).c_str());
    }
  }
  for (const std::string& suffix : TemporarySuffixes(target)) {
    const std::string temporary = target + kTemporaryMark + suffix;
    FileHandle lock;
    if (LockIfAbandoned(temporary, lock)) ::unlink(temporary.c_str());
  }
}

}  // namespace

int SyncFile(int fd) {
  return ::fsync(fd);
}

int RenameFile(const char* from, const char* to) {
  return ::rename(from, to);
}

int LinkFile(const char* existing, const char* to) {
  return ::link(existing, to);
}

std::string BackupPath(const std::string& path) {
  const size_t start = FolderPrefix(path).size();
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= start) return path + ".BAK";
  return path.substr(0, dot) + ".BAK";
}

SaveResult WriteFileReplacing(const std::string& path, const void* bytes, size_t size,
                              const SaveOptions& options) {
  const FileCalls& calls = options.calls;
  std::string target;
  struct stat old {};
  bool exists = false;
  if (SaveResult found = FindTarget(path, options.replaceName, target, old, exists); !found)
    return found;
  // Only with replaceName: a link under the name is replaced itself and kept as nothing.
  const bool aLink = exists && S_ISLNK(old.st_mode);
  const bool replacing = exists && !aLink;
  if (replacing) {
    if (SaveResult regular = CheckRegular(target, old); !regular) return regular;
    if (!options.replaceName) {
      if (SaveResult writable = CheckWritable(target); !writable) return writable;
    }
  }
  const std::string backup = options.backupPath.empty() ? BackupPath(path) : options.backupPath;
  const bool backingUp = replacing && options.keepBackup;
  if (backingUp) {
    if (SaveResult place = CheckBackupPlace(backup); !place) return place;
  }

  LockedTemporary temporary;
  if (SaveResult created = CreateLockedTemporary(target, temporary); !created) return created;
  RemovedUnlessKept removed(temporary.path);
  if (SaveResult given = GivePermissions(temporary, target, replacing ? &old : nullptr); !given)
    return given;
  const int fd = temporary.file.get();
  if (!WriteFully(fd, bytes, size, calls.write)) return Failure("Schreiben von " + target, errno);
  if (calls.fsync(fd) != 0) return Failure("Sichern von " + target + " auf die Platte", errno);

  if (options.lastChance) options.lastChance();
  if (backingUp) {
    if (SaveResult kept = KeepBackup(target, old, backup, temporary.suffix, calls); !kept)
      return kept;
  }
  if (calls.rename(temporary.path.c_str(), target.c_str()) != 0)
    return Failure("Ersetzen von " + target, errno);
  removed.Keep();
  temporary.file.Close();  // the data are synced; closing also gives up the lock

  SyncFolder(target);
  if (backingUp && FolderOf(backup) != FolderOf(target)) SyncFolder(backup);
  RemoveAbandonedTemporaries(target, options.keepBackup ? backup : std::string());
  return {};
}

}  // namespace kb
