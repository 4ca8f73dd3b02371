#include "system/replace_file_calls.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/system_error.h"
#include "system/file_handle.h"
#include "system/windows/win32.h"

namespace kb {
namespace replace_calls {
namespace {

// How many characters follow a temporary file's stem.
constexpr size_t kSuffixLength = 6;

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
SaveResult FindFile(const std::string& path, bool replaceName, std::string& target,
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

// Whether the index of a file on disk is the one old was given.
bool IsOldFile(const std::optional<FileIndex>& index, const OldFile& old) {
  return index && index->volume == old.device && index->index == old.inode;
}

}  // namespace

std::string FolderPrefix(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

SaveResult FindTarget(const std::string& path, bool replaceName, Target& target) {
  DWORD attributes = 0;
  if (SaveResult found = FindFile(path, replaceName, target.path, attributes, target.exists);
      !found)
    return found;
  if (target.exists) {
    target.link = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
    target.old.attributes = attributes;
  }
  return {};
}

SaveResult CheckReplaceable(Target& target, bool replaceName) {
  const DWORD attributes = target.old.attributes;
  if (SaveResult regular = CheckRegular(target.path, attributes); !regular) return regular;
  if (!replaceName) {
    if (SaveResult writable = CheckWritable(target.path, attributes); !writable) return writable;
  }
  if (SaveResult free = CheckNotHeld(target.path); !free) return free;
  const std::optional<FileIndex> old = IndexAt(target.path);
  if (!old) return Failure("Prüfen von " + target.path, errno);
  target.old.device = old->volume;
  target.old.inode = old->index;
  return {};
}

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

// Others may read the new file and rename or remove it, but not write it.
FileHandle CreateTemporary(const std::string& stem, int attempt, std::string& path) {
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  uint64_t state = static_cast<uint64_t>(now.QuadPart) ^ (uint64_t{::GetCurrentProcessId()} << 32) ^
                   static_cast<uint64_t>(attempt);
  path = stem + RandomSuffix(state);
  const HANDLE file =
      win32::OpenFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) return FileHandle();
  return FileHandle(win32::DescriptorFor(file));
}

bool LockTemporary(const FileHandle& file) {
  return win32::LockFarByte(win32::HandleOf(file.get()));
}

bool IsFileAt(const FileHandle& file, const std::string& path) {
  const std::optional<FileIndex> created = IndexOf(win32::HandleOf(file.get()));
  return created && IndexAt(path) == created;
}

// Windows keeps no owner and permission bits of the kind: a new file is as the folder makes it.
bool GivePermissions(const FileHandle&, const OldFile*) {
  return true;
}

FileHandle OpenToCopy(const std::string& source) {
  FileHandle in(win32::DescriptorFor(win32::OpenFile(source, GENERIC_READ, win32::kShareAll,
                                                     OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN)));
  if (in.valid() && !IndexOf(win32::HandleOf(in.get()))) {
    errno = kNotRegularFile;
    return FileHandle();
  }
  return in;
}

FileHandle CreateCopy(const std::string& destination) {
  return FileHandle(win32::DescriptorFor(win32::OpenFile(
      destination, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW, FILE_ATTRIBUTE_NORMAL)));
}

bool IsSameFile(const std::string& path, const OldFile& old) {
  return IsOldFile(IndexAt(path), old);
}

// Renames with MOVEFILE_WRITE_THROUGH are on the disk when they return; a folder is not synced.
void SyncFolder(const std::string&) {}

std::vector<std::string> NamesBeginning(const std::string& path, const std::string& mark) {
  std::vector<std::string> names;
  std::wstring pattern;
  if (!win32::WideName(path + mark + "*", pattern)) return names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(win32::Utf8Name(found.cFileName));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

bool NothingAt(const std::string& path) {
  DWORD attributes = 0;
  return !AttributesAt(path, attributes) && errno == ENOENT;
}

bool LockIfAbandoned(const std::string& path, FileHandle& lock) {
  const HANDLE file =
      win32::OpenFile(path, GENERIC_READ, win32::kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  lock = FileHandle(win32::DescriptorFor(file));
  return lock.valid() && IndexOf(file) && win32::LockFarByte(file);
}

}  // namespace replace_calls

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

}  // namespace kb
