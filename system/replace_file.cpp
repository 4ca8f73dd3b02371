#include "system/replace_file.h"

#include <cerrno>
#include <vector>

#include "base/system_error.h"
#include "system/file_handle.h"
#include "system/files.h"
#include "system/replace_file_calls.h"
#include "system/write_fully.h"

namespace kb {

using namespace replace_calls;

namespace {

// What follows the target's name in a temporary file's name, before its six characters.
constexpr char kTemporaryMark[] = ".tmp";
constexpr size_t kSuffixLength = 6;

// The folder a path lies in, as a path of its own.
std::string FolderOf(const std::string& path) {
  const std::string prefix = FolderPrefix(path);
  return prefix.empty() ? "." : prefix;
}

// Removes a file when it goes out of scope (also on a throw), unless it was kept.
class RemovedUnlessKept {
 public:
  explicit RemovedUnlessKept(std::string path) : path_(std::move(path)) {}
  ~RemovedUnlessKept() {
    if (!path_.empty()) RemoveFile(path_);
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
  std::string suffix;  // its six characters
  FileHandle file;
};

// Creates and locks TARGET.tmpXXXXXX. A cleanup of another run may take a new file in the moment
// before it is locked; then it is left to that cleanup and another name is tried.
SaveResult CreateLockedTemporary(const std::string& target, LockedTemporary& temporary) {
  const std::string operation = "Anlegen einer temporären Datei neben " + target;
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary.file = CreateTemporary(target + kTemporaryMark, attempt, temporary.path);
    if (!temporary.file.valid()) {
      if (errno == EEXIST) continue;
      return Failure(operation, errno);
    }
    if (!LockTemporary(temporary.file)) continue;
    if (!IsFileAt(temporary.file, temporary.path)) continue;
    temporary.suffix = temporary.path.substr(temporary.path.size() - kSuffixLength);
    return {};
  }
  return Failure(operation, EAGAIN);
}

// Copies the file at source into the new file destination with the old file's permissions.
SaveResult CopyFile(const std::string& source, const OldFile& old, const std::string& destination,
                    const FileCalls& calls) {
  const std::string operation = "Kopieren von " + source + " nach " + destination;
  const FileHandle in = OpenToCopy(source);
  if (!in.valid()) return Failure(operation, errno);
  FileHandle out = CreateCopy(destination);
  if (!out.valid()) return Failure(operation, errno);
  std::vector<char> block(32768);
  for (;;) {
    const std::ptrdiff_t got = ReadSome(in, block.data(), block.size());
    if (got < 0) return Failure(operation, errno);
    if (got == 0) break;
    if (!WriteFully(out.get(), block.data(), static_cast<size_t>(got), calls.write))
      return Failure(operation, errno);
  }
  if (!GivePermissions(out, &old) || calls.fsync(out.get()) != 0 || !out.Close())
    return Failure(operation, errno);
  return {};
}

// Whether a failed hard link calls for a copy: another file system, or links not allowed here.
bool CopyInstead(int error) {
  return error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP ||
         error == EOPNOTSUPP;
}

// Keeps the old file at target as the backup: a hard link (a copy where none can be made) under
// a temporary name, renamed over the backup, so that an older backup goes only for a whole one.
SaveResult KeepBackup(const Target& target, const std::string& backup, const std::string& suffix,
                      const FileCalls& calls) {
  const std::string temporary = backup + kTemporaryMark + suffix;
  RemoveFile(temporary);  // only a killed run leaves one: the suffix is this run's own
  RemovedUnlessKept removed(temporary);
  if (calls.link(target.path.c_str(), temporary.c_str()) != 0) {
    const int error = errno;
    if (!CopyInstead(error)) return Failure("Anlegen der Sicherungskopie " + backup, error);
    if (SaveResult copied = CopyFile(target.path, target.old, temporary, calls); !copied)
      return copied;
  } else if (!IsSameFile(temporary, target.old)) {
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
  const std::string base = path.substr(FolderPrefix(path).size());
  for (const std::string& name : NamesBeginning(path, kTemporaryMark)) {
    std::string suffix = TemporarySuffix(name, base);
    if (!suffix.empty()) suffixes.push_back(std::move(suffix));
  }
  return suffixes;
}

// Removes the temporaries of target (and of backup, if given) that a killed run left. A backup's
// temporary belongs to the record's temporary with the same suffix, which a live run holds locked.
void RemoveAbandonedTemporaries(const std::string& target, const std::string& backup) {
  if (!backup.empty()) {
    for (const std::string& suffix : TemporarySuffixes(backup)) {
      const std::string partner = target + kTemporaryMark + suffix;
      FileHandle lock;
      if (NothingAt(partner) || LockIfAbandoned(partner, lock))
        RemoveFile(backup + kTemporaryMark + suffix);
    }
  }
  for (const std::string& suffix : TemporarySuffixes(target)) {
    const std::string temporary = target + kTemporaryMark + suffix;
    FileHandle lock;
    if (LockIfAbandoned(temporary, lock)) RemoveFile(temporary);
  }
}

}  // namespace

SaveResult replace_calls::Failure(std::string operation, int error) {
  return {std::move(operation), error != 0 ? error : EIO};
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
  Target target;
  if (SaveResult found = FindTarget(path, options.replaceName, target); !found) return found;
  // Only with replaceName: a link under the name is replaced itself and kept as nothing.
  const bool replacing = target.exists && !target.link;
  if (replacing) {
    if (SaveResult replaceable = CheckReplaceable(target, options.replaceName); !replaceable)
      return replaceable;
  }
  const std::string backup = options.backupPath.empty() ? BackupPath(path) : options.backupPath;
  const bool backingUp = replacing && options.keepBackup;
  if (backingUp) {
    if (SaveResult place = CheckBackupPlace(backup); !place) return place;
  }

  LockedTemporary temporary;
  if (SaveResult created = CreateLockedTemporary(target.path, temporary); !created) return created;
  RemovedUnlessKept removed(temporary.path);
  if (!GivePermissions(temporary.file, replacing ? &target.old : nullptr))
    return Failure("Setzen der Rechte von " + target.path, errno);
  const int fd = temporary.file.get();
  if (!WriteFully(fd, bytes, size, calls.write))
    return Failure("Schreiben von " + target.path, errno);
  if (calls.fsync(fd) != 0) return Failure("Sichern von " + target.path + " auf die Platte", errno);

  if (options.lastChance) options.lastChance();
  if (backingUp) {
    if (SaveResult kept = KeepBackup(target, backup, temporary.suffix, calls); !kept) return kept;
  }
  if (calls.rename(temporary.path.c_str(), target.path.c_str()) != 0)
    return Failure("Ersetzen von " + target.path, errno);
  removed.Keep();
  temporary.file.Close();  // the data are on the disk; closing also gives up the lock

  SyncFolder(FolderOf(target.path));
  if (backingUp && FolderOf(backup) != FolderOf(target.path)) SyncFolder(FolderOf(backup));
  RemoveAbandonedTemporaries(target.path, options.keepBackup ? backup : std::string());
  return {};
}

}  // namespace kb
