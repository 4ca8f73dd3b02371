#include "system/replace_file.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/system_error.h"
#include "system/file_handle.h"
#include "system/windows/win32.h"
#include "system/write_fully.h"

namespace kb {
namespace {

// What follows the target's name in a temporary file's name, before its six characters.
constexpr char kTemporaryMark[] = ".tmp";
constexpr size_t kSuffixLength = 6;

// A failure of the step, with errno (EIO when the step left none).
SaveResult Failure(std::string operation, int error) {
  return {std::move(operation), error != 0 ? error : EIO};
}

// The part of a path up to and including its last slash or backslash; empty for a bare name.
std::string FolderPrefix(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The attributes of what a name stands for, a link not followed; false with errno set when
// there is nothing (ENOENT) or it cannot be looked at.
bool AttributesAt(const std::string& path, DWORD& attributes) {
  std::wstring wide;
  if (!win32::WideName(path, wide)) return false;
  attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return true;
  win32::SetErrnoFromLastError();
  return false;
}

// The volume and index of an open file, which tell it from every other file.
struct FileIndex {
  DWORD volume = 0;
  uint64_t index = 0;
  friend bool operator==(const FileIndex&, const FileIndex&) = default;
};

// The index of an open file on disk; nothing for a folder or what is no file on disk.
std::optional<FileIndex> IndexOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return FileIndex{info.dwVolumeSerialNumber,
                   (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// The index of the file on disk a path names (its links followed); nothing when there is none.
std::optional<FileIndex> IndexAt(const std::string& path) {
  const HANDLE file = win32::OpenFile(path, FILE_READ_ATTRIBUTES, win32::kShareAll, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileIndex> index = IndexOf(file);
  ::CloseHandle(file);
  return index;
}

// The path a link finally leads to, as Windows resolves it (without its "\\?\" prefix).
SaveResult FollowLink(const std::string& path, std::string& target) {
  const HANDLE file = win32::OpenFile(path, FILE_READ_ATTRIBUTES, win32::kShareAll, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS);
  if (file == INVALID_HANDLE_VALUE) return Failure("Folgen des Verweises " + path, errno);
  std::wstring final(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(file, final.data(), MAX_PATH, 0);
  if (length >= MAX_PATH) {
    final.resize(length);
    length = ::GetFinalPathNameByHandleW(file, final.data(), length, 0);
  }
  const int error = length == 0 ? win32::SetErrnoFromLastError() : 0;
  ::CloseHandle(file);
  if (length == 0) return Failure("Folgen des Verweises " + path, error);
  final.resize(length);
  if (final.starts_with(L"\\\\?\\UNC\\"))
    final = L"\\\\" + final.substr(8);
  else if (final.starts_with(L"\\\\?\\"))
    final = final.substr(4);
  target = win32::Utf8Name(final);
  return {};
}

// The file a save replaces: the name itself when replaceName or when it is no link, else where
// its link leads; with its attributes when it exists.
SaveResult FindTarget(const std::string& path, bool replaceName, std::string& target,
                      DWORD& attributes, bool& exists) {
  target = path;
  exists = AttributesAt(path, attributes);
  if (!exists) return errno == ENOENT ? SaveResult{} : Failure("Prüfen von " + path, errno);
  if (replaceName || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return {};
  if (SaveResult followed = FollowLink(path, target); !followed) return followed;
  exists = AttributesAt(target, attributes);
  if (!exists && errno != ENOENT) return Failure("Prüfen von " + target, errno);
  return {};
}

// The failure for something other than a file on disk at target: a folder or a device is never
// replaced.
SaveResult CheckRegular(const std::string& target, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Failure("Ersetzen von " + target, EISDIR);
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return {};  // replaced as a name
  if (!IndexAt(target)) return Failure("Ersetzen von " + target, kNotRegularFile);
  return {};
}

// Whether the user may write the file at target: not marked read-only, and opened for writing.
SaveResult CheckWritable(const std::string& target, DWORD attributes) {
  const std::string operation = "Öffnen von " + target + " zum Schreiben";
  if (attributes & FILE_ATTRIBUTE_READONLY) return Failure(operation, EACCES);
  const HANDLE probe = win32::OpenFile(target, GENERIC_WRITE, win32::kShareAll, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL);
  if (probe == INVALID_HANDLE_VALUE) return Failure(operation, errno);
  ::CloseHandle(probe);
  return {};
}

// Whether the file at target can leave its name: no other program holds it open without letting
// it be renamed or removed (as an editor may); such a file is never replaced.
SaveResult CheckNotHeld(const std::string& target) {
  const HANDLE probe =
      win32::OpenFile(target, DELETE, win32::kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (probe != INVALID_HANDLE_VALUE) ::CloseHandle(probe);
  if (probe == INVALID_HANDLE_VALUE && errno == kFileInUse)
    return Failure("Ersetzen von " + target, kFileInUse);
  return {};
}

// Whether the backup may go where backup names: nothing there, a file on disk or a link (which
// is replaced, not followed); a folder or a device stays and calls the save off.
SaveResult CheckBackupPlace(const std::string& backup) {
  DWORD attributes = 0;
  if (!AttributesAt(backup, attributes))
    return errno == ENOENT ? SaveResult{} : Failure("Prüfen von " + backup, errno);
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return {};
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return Failure("Anlegen der Sicherungskopie " + backup, EISDIR);
  if (!IndexAt(backup)) return Failure("Anlegen der Sicherungskopie " + backup, kNotRegularFile);
  return {};
}

// Removes a file by its UTF-8 name; false when it could not be removed.
bool Remove(const std::string& path) {
  std::wstring wide;
  return win32::WideName(path, wide) && ::DeleteFileW(wide.c_str());
}

// Removes a file when it goes out of scope (also on a throw), unless it was kept.
class RemovedUnlessKept {
 public:
  explicit RemovedUnlessKept(std::string path) : path_(std::move(path)) {}
  ~RemovedUnlessKept() {
    if (!path_.empty()) Remove(path_);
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

// Six letters and digits that another run is unlikely to choose at the same moment.
std::string RandomSuffix(uint64_t& state) {
  static constexpr char kCharacters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (size_t i = 0; i < kSuffixLength; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    suffix.push_back(kCharacters[(state >> 33) % (sizeof kCharacters - 1)]);
  }
  return suffix;
}

// Creates and locks TARGET.tmpXXXXXX, which others may read and rename or remove but not write. A
// cleanup of another run may take a new file in the moment before it is locked; then it is left to
// that cleanup and another name is tried.
SaveResult CreateLockedTemporary(const std::string& target, LockedTemporary& temporary) {
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  uint64_t state = static_cast<uint64_t>(now.QuadPart) ^ (uint64_t{::GetCurrentProcessId()} << 32);
  const std::string operation = "Anlegen einer temporären Datei neben " + target;
  for (int attempt = 0; attempt < 8; ++attempt) {
    temporary.suffix = RandomSuffix(state);
    temporary.path = target + kTemporaryMark + temporary.suffix;
    const HANDLE file =
        win32::OpenFile(temporary.path, GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE) {
      if (errno == EEXIST) continue;
      return Failure(operation, errno);
    }
    temporary.file = FileHandle(win32::DescriptorFor(file));
    if (!temporary.file.valid()) return Failure(operation, errno);
    if (!win32::LockFarByte(file)) continue;
    const std::optional<FileIndex> created = IndexOf(file);
    if (!created || IndexAt(temporary.path) != created) continue;
    return {};
  }
  return Failure(operation, EAGAIN);
}

// Copies the file at source into the new file destination.
SaveResult CopyFile(const std::string& source, const std::string& destination,
                    const FileCalls& calls) {
  const std::string operation = "Kopieren von " + source + " nach " + destination;
  const FileHandle in(win32::DescriptorFor(win32::OpenFile(
      source, GENERIC_READ, win32::kShareAll, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN)));
  if (!in.valid()) return Failure(operation, errno);
  if (!IndexOf(win32::HandleOf(in.get()))) return Failure(operation, kNotRegularFile);
  FileHandle out(win32::DescriptorFor(win32::OpenFile(destination, GENERIC_WRITE, FILE_SHARE_READ,
                                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL)));
  if (!out.valid()) return Failure(operation, errno);
  std::vector<char> block(32768);
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(win32::HandleOf(in.get()), block.data(), static_cast<DWORD>(block.size()), &got,
                    nullptr))
      return Failure(operation, win32::SetErrnoFromLastError());
    if (got == 0) break;
    if (!WriteFully(out.get(), block.data(), got, calls.write)) return Failure(operation, errno);
  }
  if (calls.fsync(out.get()) != 0 || !out.Close()) return Failure(operation, errno);
  return {};
}

// Whether a failed hard link calls for a copy: another volume, or links not possible here (FAT).
bool CopyInstead(int error) {
  return error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP;
}

// Keeps the old file at target as the backup: a hard link (a copy where none can be made) under
// a temporary name, renamed over the backup, so that an older backup goes only for a whole one.
SaveResult KeepBackup(const std::string& target, const FileIndex& old, const std::string& backup,
                      const std::string& suffix, const FileCalls& calls) {
  const std::string temporary = backup + kTemporaryMark + suffix;
  Remove(temporary);  // only a killed run leaves one: the suffix is this run's own
  RemovedUnlessKept removed(temporary);
  if (calls.link(target.c_str(), temporary.c_str()) != 0) {
    const int error = errno;
    if (!CopyInstead(error)) return Failure("Anlegen der Sicherungskopie " + backup, error);
    if (SaveResult copied = CopyFile(target, temporary, calls); !copied) return copied;
  } else if (IndexAt(temporary) != old) {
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
  const std::string prefix = FolderPrefix(path);
  std::wstring pattern;
  if (!win32::WideName(path + kTemporaryMark + "*", pattern)) return suffixes;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return suffixes;
  const std::string base = path.substr(prefix.size());
  do {
    std::string suffix = TemporarySuffix(win32::Utf8Name(found.cFileName), base);
    if (!suffix.empty()) suffixes.push_back(std::move(suffix));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return suffixes;
}

// Locks a temporary without waiting; true when no live run holds it (the lock is kept in lock).
bool LockIfAbandoned(const std::string& path, FileHandle& lock) {
  const HANDLE file =
      win32::OpenFile(path, GENERIC_READ, win32::kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  lock = FileHandle(win32::DescriptorFor(file));
  return lock.valid() && IndexOf(file) && win32::LockFarByte(file);
}

// Removes the temporaries of target (and of backup, if given) that a killed run left. A backup's
// temporary belongs to the record's temporary with the same suffix, which a live run holds locked.
void RemoveAbandonedTemporaries(const std::string& target, const std::string& backup) {
  if (!backup.empty()) {
    for (const std::string& suffix : TemporarySuffixes(backup)) {
      const std::string partner = target + kTemporaryMark + suffix;
      FileHandle lock;
      DWORD attributes = 0;
      const bool partnerGone = !AttributesAt(partner, attributes) && errno == ENOENT;
      if (partnerGone || LockIfAbandoned(partner, lock)) Remove(backup + kTemporaryMark + suffix);
    }
  }
  for (const std::string& suffix : TemporarySuffixes(target)) {
    const std::string temporary = target + kTemporaryMark + suffix;
    FileHandle lock;
    if (LockIfAbandoned(temporary, lock)) Remove(temporary);
  }
}

}  // namespace

int SyncFile(int fd) {
  if (::FlushFileBuffers(win32::HandleOf(fd))) return 0;
  win32::SetErrnoFromLastError();
  return -1;
}

// MoveFileExW renames atomically, but Windows refuses to rename over a file that is open, even
// where every use is shared (as the programs' own lock shares it). Such a file is renamed aside
// first, as ReplaceFileW does it, and removed once the new one stands under its name; for that
// moment only the name is empty, and the old file keeps a name of its own (its backup, and the
// name aside, which a run cut off there leaves behind).
int RenameFile(const char* from, const char* to) {
  std::wstring source;
  std::wstring destination;
  if (!win32::WideName(from, source) || !win32::WideName(to, destination)) return -1;
  constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (::MoveFileExW(source.c_str(), destination.c_str(), kReplace)) return 0;
  const DWORD error = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesW(destination.c_str());
  const bool held = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                    !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
  const std::wstring aside = source + L".alt";
  if (held && ::MoveFileExW(destination.c_str(), aside.c_str(), kReplace)) {
    if (::MoveFileExW(source.c_str(), destination.c_str(), kReplace)) {
      ::DeleteFileW(aside.c_str());
      return 0;
    }
    ::MoveFileExW(aside.c_str(), destination.c_str(), MOVEFILE_WRITE_THROUGH);
  }
  errno = win32::ErrnoFor(error);
  return -1;
}

int LinkFile(const char* existing, const char* to) {
  std::wstring from;
  std::wstring link;
  if (!win32::WideName(existing, from) || !win32::WideName(to, link)) return -1;
  if (::CreateHardLinkW(link.c_str(), from.c_str(), nullptr)) return 0;
  win32::SetErrnoFromLastError();
  return -1;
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
  DWORD attributes = 0;
  bool exists = false;
  if (SaveResult found = FindTarget(path, options.replaceName, target, attributes, exists); !found)
    return found;
  // Only with replaceName: a link under the name is replaced itself and kept as nothing.
  const bool aLink = exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  const bool replacing = exists && !aLink;
  std::optional<FileIndex> old;
  if (replacing) {
    if (SaveResult regular = CheckRegular(target, attributes); !regular) return regular;
    if (!options.replaceName) {
      if (SaveResult writable = CheckWritable(target, attributes); !writable) return writable;
    }
    if (SaveResult free = CheckNotHeld(target); !free) return free;
    old = IndexAt(target);
    if (!old) return Failure("Prüfen von " + target, errno);
  }
  const std::string backup = options.backupPath.empty() ? BackupPath(path) : options.backupPath;
  const bool backingUp = replacing && options.keepBackup;
  if (backingUp) {
    if (SaveResult place = CheckBackupPlace(backup); !place) return place;
  }

  LockedTemporary temporary;
  if (SaveResult created = CreateLockedTemporary(target, temporary); !created) return created;
  RemovedUnlessKept removed(temporary.path);
  const int fd = temporary.file.get();
  if (!WriteFully(fd, bytes, size, calls.write)) return Failure("Schreiben von " + target, errno);
  if (calls.fsync(fd) != 0) return Failure("Sichern von " + target + " auf die Platte", errno);

  if (options.lastChance) options.lastChance();
  if (backingUp) {
    if (SaveResult kept = KeepBackup(target, *old, backup, temporary.suffix, calls); !kept)
      return kept;
  }
  if (calls.rename(temporary.path.c_str(), target.c_str()) != 0)
    return Failure("Ersetzen von " + target, errno);
  removed.Keep();
  temporary.file.Close();  // the data are on the disk; closing also gives up the lock

  RemoveAbandonedTemporaries(target, options.keepBackup ? backup : std::string());
  return {};
}

}  // namespace kb
