#include "system/file_lock.h"

#include <cerrno>

#include "base/system_error.h"
#include "system/windows/win32.h"

namespace kb {

FileLock::Result FileLock::Take(const std::string& path) {
  Release();
  // Shared for every use, so that the file can still be read, written and replaced; the lock
  // lies far behind its end, where it keeps no one from reading or writing it.
  const HANDLE file =
      win32::OpenFile(path, GENERIC_READ, win32::kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (file == INVALID_HANDLE_VALUE) return Result::kUnavailable;
  if (!win32::LockFarByte(file)) {
    const int error = errno;
    ::CloseHandle(file);
    return error == kRangeLocked ? Result::kHeldElsewhere : Result::kUnavailable;
  }
  FileHandle held(win32::DescriptorFor(file));
  if (!held.valid()) return Result::kUnavailable;
  file_ = std::move(held);
  return Result::kTaken;
}

}  // namespace kb
