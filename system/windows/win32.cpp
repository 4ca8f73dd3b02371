/*
 * Turns UTF-8 paths into Windows handles and C runtime descriptors, and reports failures through
 * errno. A path is widened, opened as a HANDLE and, where wanted, handed to the runtime as a
 * descriptor, from which the HANDLE can be fetched again. Failed Windows calls share one
 * translation table, which must be given the last error before another call overwrites it.
 */
#include "system/windows/win32.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "base/system_error.h"

namespace kb::win32 {

// Measures first, then converts. The byte count is passed, so no terminator is counted: "ä", two
// bytes, gives length 1. Empty input returns early because MultiByteToWideChar treats size 0 as an
// error. Malformed UTF-8 fails with errno set.
bool WideName(const std::string& utf8, std::wstring& wide) {
  wide.clear();
  if (utf8.empty()) return true;
  const int size = static_cast<int>(utf8.size());
  const int length =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0) {
    errno = kNameNotAllowed;
    return false;
  }
  wide.resize(static_cast<size_t>(length));
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
  return true;
}

// Reports no error: a failed conversion gives an empty string, and an unpaired surrogate becomes
// U+FFFD, so such a name no longer leads back to its file.
std::string Utf8Name(const wchar_t* wide, size_t length) {
  if (length == 0) return {};
  const int size = static_cast<int>(length);
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, wide, size, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

std::string Utf8Name(const std::wstring& wide) {
  return Utf8Name(wide.data(), wide.size());
}

int ErrnoFor(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_MOD_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_CANT_ACCESS_FILE:
      return EACCES;
    case ERROR_PRIVILEGE_NOT_HELD:
      return EPERM;
    // Kept apart from EACCES because CheckNotHeld looks for exactly this value.
    case ERROR_SHARING_VIOLATION:
      return kFileInUse;
    case ERROR_LOCK_VIOLATION:
      return kRangeLocked;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_NO_UNICODE_TRANSLATION:
      return kNameNotAllowed;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_READY:
      return kDriveNotReady;
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_DEV_NOT_EXIST:
      return kNetworkGone;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_TOO_MANY_LINKS:
      return EMLINK;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
      return ENOTSUP;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return EIO;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_OPERATION_ABORTED:
      return EINTR;
    default:
      // Unlisted codes stay recognisable by their low 16 bits: 1234 becomes kWindowsError + 1234.
      return kWindowsError + static_cast<int>(error & 0xFFFF);
  }
}

int SetErrnoFromLastError() {
  errno = ErrnoFor(::GetLastError());
  return errno;
}

HANDLE OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                DWORD flags) {
  std::wstring wide;
  if (!WideName(path, wide)) return INVALID_HANDLE_VALUE;
  const HANDLE file =
      ::CreateFileW(wide.c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) SetErrnoFromLastError();
  return file;
}

// Takes over the handle: closing the descriptor closes it, and on failure it is closed here. An
// invalid handle passes through with errno untouched, so OpenFile's reason survives nesting.
int DescriptorFor(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return -1;
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    ::CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

// The descriptor still owns the handle, so callers must not close it.
HANDLE HandleOf(int fd) {
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// Locks the byte at 2^63 - 2, far past real contents, because Windows locks would block other
// handles' reads and writes of that byte. It never waits, and closing the handle releases it.
bool LockFarByte(HANDLE file) {
  OVERLAPPED place{};
  place.Offset = 0xFFFFFFFE;
  place.OffsetHigh = 0x7FFFFFFF;
  if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place))
    return true;
  SetErrnoFromLastError();
  return false;
}

}  // namespace kb::win32
