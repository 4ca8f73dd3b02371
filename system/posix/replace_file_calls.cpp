#include "system/replace_file_calls.h"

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

namespace kb {
namespace replace_calls {
namespace {

// How many symbolic links in a row are followed before the chain counts as a loop.
constexpr int kMaxLinks = 40;

// What a status tells of a file for the steps that follow.
OldFile OldFileOf(const struct stat& status) {
  OldFile old;
  old.device = static_cast<uint64_t>(status.st_dev);
  old.inode = static_cast<uint64_t>(status.st_ino);
  old.mode = static_cast<uint32_t>(status.st_mode);
  old.owner = static_cast<uint32_t>(status.st_uid);
  old.group = static_cast<uint32_t>(status.st_gid);
  return old;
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
SaveResult CheckRegular(const std::string& target, mode_t mode) {
  if (S_ISDIR(mode)) return Failure("Ersetzen von " + target, EISDIR);
  if (!S_ISREG(mode)) return Failure("Ersetzen von " + target, kNotRegularFile);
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
  return CheckRegular(target, opened.st_mode);
}

// Gives the open file the old file's owner and group as far as allowed, and its permission
// bits; false (errno set) when the bits could not be set.
bool TakeOwnerAndMode(int fd, const OldFile& old) {
  // Another owner or group is only possible for some users; the user's own then stay.
  if (::fchown(fd, static_cast<uid_t>(old.owner), static_cast<gid_t>(old.group)) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(old.group)) != 0) {
  }
  return ::fchmod(fd, static_cast<mode_t>(old.mode & 07777)) == 0;
}

}  // namespace

std::string FolderPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The end of the name's links unless replaceName; its status (not followed) when it exists.
SaveResult FindTarget(const std::string& path, bool replaceName, Target& target) {
  struct stat status {};
  if (!replaceName) {
    if (SaveResult found = ResolveLinks(path, target.path, status, target.exists); !found)
      return found;
  } else {
    target.path = path;
    target.exists = ::lstat(path.c_str(), &status) == 0;
    if (!target.exists && errno != ENOENT) return Failure("Prüfen von " + path, errno);
  }
  if (target.exists) {
    target.link = S_ISLNK(status.st_mode);
    target.old = OldFileOf(status);
  }
  return {};
}

SaveResult CheckReplaceable(Target& target, bool replaceName) {
  if (SaveResult regular = CheckRegular(target.path, target.old.mode); !regular) return regular;
  if (!replaceName) {
    if (SaveResult writable = CheckWritable(target.path); !writable) return writable;
  }
  return {};
}

SaveResult CheckBackupPlace(const std::string& backup) {
  struct stat status {};
  if (::lstat(backup.c_str(), &status) != 0)
    return errno == ENOENT ? SaveResult{} : Failure("Prüfen von " + backup, errno);
  if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode)) return {};
  return Failure("Anlegen der Sicherungskopie " + backup,
                 S_ISDIR(status.st_mode) ? EISDIR : kNotRegularFile);
}

// mkstemp picks the six characters, and another name itself when one is taken.
FileHandle CreateTemporary(const std::string& stem, int, std::string& path) {
  path = stem + "XXXXXX";
  return FileHandle(::mkostemp(path.data(), O_CLOEXEC));
}

// A file system without locks leaves the temporary unlocked, as it leaves every run's.
bool LockTemporary(const FileHandle& file) {
  return ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

bool IsFileAt(const FileHandle& file, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(file.get(), &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool GivePermissions(const FileHandle& file, const OldFile* old) {
  if (old) return TakeOwnerAndMode(file.get(), *old);
  // An ordinary new file's bits: 0666 minus the umask.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return ::fchmod(file.get(), 0666 & ~mask) == 0;
}

FileHandle OpenToCopy(const std::string& source) {
  FileHandle in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!in.valid()) return in;
  struct stat opened {};
  if (::fstat(in.get(), &opened) != 0) return FileHandle();
  if (!S_ISREG(opened.st_mode)) {
    errno = kNotRegularFile;
    return FileHandle();
  }
  return in;
}

FileHandle CreateCopy(const std::string& destination) {
  return FileHandle(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
}

bool IsSameFile(const std::string& path, const OldFile& old) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         static_cast<uint64_t>(status.st_dev) == old.device &&
         static_cast<uint64_t>(status.st_ino) == old.inode;
}

void SyncFolder(const std::string& folder) {
  const FileHandle opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened.valid()) ::fsync(opened.get());
}

std::vector<std::string> NamesBeginning(const std::string& path, const std::string& mark) {
  std::vector<std::string> names;
  const std::string prefix = FolderPrefix(path);
  DIR* folder = ::opendir(prefix.empty() ? "." : prefix.c_str());
  if (!folder) return names;
  const std::string beginning = path.substr(prefix.size()) + mark;
  while (const dirent* entry = ::readdir(folder)) {
    std::string name = entry->d_name;
    if (name.starts_with(beginning)) names.push_back(std::move(name));
  }
  ::closedir(folder);
  return names;
}

bool NothingAt(const std::string& path) {
  return ::access(path.c_str(), F_OK) != 0 && errno == ENOENT;
}

bool LockIfAbandoned(const std::string& path, FileHandle& lock) {
  lock = FileHandle(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  return lock.valid() && ::fstat(lock.get(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0;
}

}  // namespace replace_calls

int SyncFile(int fd) {
  return ::fsync(fd);
}

int RenameFile(const char* from, const char* to) {
  return ::rename(from, to);
}

int LinkFile(const char* existing, const char* to) {
  return ::link(existing, to);
}

}  // namespace kb
