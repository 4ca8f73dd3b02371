#include "system/files.h"

#include <io.h>

#include <cerrno>

#include "system/windows/win32.h"

namespace kb {
namespace {

// What an open handle is: a folder, a file on disk, or anything else (a console, a pipe, a
// device such as NUL).
FileKind KindOf(HANDLE file, const BY_HANDLE_FILE_INFORMATION& info) {
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::kFolder;
  return ::GetFileType(file) == FILE_TYPE_DISK ? FileKind::kRegular : FileKind::kOther;
}

// Opens what path names (its links followed) only to look at it, not sharing it out of any
// use; folders included.
HANDLE OpenToLookAt(const std::string& path) {
  return win32::OpenFile(path, FILE_READ_ATTRIBUTES, win32::kShareAll, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS);
}

// The folder a path lies in, as a path of its own.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Whether the handle names a folder.
bool IsFolderHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool CloseDescriptor(int fd) {
  return ::_close(fd) == 0;
}

FileHandle OpenForReading(const std::string& path) {
  // Others may go on reading, writing and replacing it; folders open too, as on POSIX systems.
  const HANDLE file = win32::OpenFile(path, GENERIC_READ, win32::kShareAll, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN);
  return FileHandle(win32::DescriptorFor(file));
}

bool StatusOf(const FileHandle& file, FileStatus& status) {
  const HANDLE handle = win32::HandleOf(file.get());
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    status = {FileKind::kOther, 0};
    return true;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) {
    win32::SetErrnoFromLastError();
    return false;
  }
  status.kind = KindOf(handle, info);
  status.size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  return true;
}

std::ptrdiff_t ReadSome(const FileHandle& file, void* buffer, size_t size) {
  const HANDLE handle = win32::HandleOf(file.get());
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  constexpr size_t kMostAtOnce = 1u << 30;
  DWORD got = 0;
  if (::ReadFile(handle, buffer, static_cast<DWORD>(size < kMostAtOnce ? size : kMostAtOnce), &got,
                 nullptr))
    return got;
  const DWORD error = ::GetLastError();
  if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
  errno = IsFolderHandle(handle) ? EISDIR : win32::ErrnoFor(error);
  return -1;
}

FileKind KindAt(const std::string& path) {
  const HANDLE file = OpenToLookAt(path);
  if (file == INVALID_HANDLE_VALUE) return FileKind::kMissing;
  BY_HANDLE_FILE_INFORMATION info{};
  FileKind kind = FileKind::kOther;
  if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info))
    kind = KindOf(file, info);
  ::CloseHandle(file);
  return kind;
}

bool SomethingAt(const std::string& path) {
  std::wstring wide;
  return win32::WideName(path, wide) &&
         ::GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::vector<std::string>> FolderEntries(const std::string& folder) {
  std::wstring pattern;
  if (!win32::WideName(folder.empty() ? "." : folder, pattern)) return std::nullopt;
  if (pattern.back() != L'/' && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    win32::SetErrnoFromLastError();
    return std::nullopt;
  }
  std::vector<std::string> names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(win32::Utf8Name(name));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

bool MakeFolder(const std::string& path) {
  std::wstring wide;
  if (!win32::WideName(path, wide)) return false;
  if (::CreateDirectoryW(wide.c_str(), nullptr)) return true;
  const int error = win32::SetErrnoFromLastError();
  // Windows makes no folder whose full path is longer than MAX_PATH - 12 characters.
  if (error == ENOENT && AbsolutePath(path).size() >= MAX_PATH - 12 &&
      KindAt(FolderOf(path)) == FileKind::kFolder)
    errno = ENAMETOOLONG;
  return error == EEXIST;
}

bool RemoveFile(const std::string& path) {
  std::wstring wide;
  if (!win32::WideName(path, wide)) return false;
  if (::DeleteFileW(wide.c_str())) return true;
  const int error = win32::SetErrnoFromLastError();
  // Windows refuses to delete a folder as a file with "access denied".
  if (error == EACCES && KindAt(path) == FileKind::kFolder) errno = EISDIR;
  return false;
}

bool RemoveFile(const std::string& path, int& error) {
  error = RemoveFile(path) ? 0 : errno;
  return error == 0;
}

std::string AbsolutePath(const std::string& path) {
  std::wstring wide;
  if (!win32::WideName(path.empty() ? "." : path, wide)) return path;
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  return win32::Utf8Name(full.data(), length);
}

}  // namespace kb
