#include "system/write_fully.h"

#include <cerrno>

#include "system/windows/win32.h"
#include "system/write_fully_calls.h"

namespace kb {

std::ptrdiff_t WriteSome(int fd, const void* data, size_t size) {
  const HANDLE handle = win32::HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  constexpr size_t kMostAtOnce = 1u << 30;
  DWORD written = 0;
  if (!::WriteFile(handle, data, static_cast<DWORD>(size < kMostAtOnce ? size : kMostAtOnce),
                   &written, nullptr)) {
    win32::SetErrnoFromLastError();
    return -1;
  }
  return written;
}

// Windows has no wait for a descriptor to take bytes: a short sleep stands for it.
void write_calls::WaitForRoom(int) {
  ::Sleep(10);
}

}  // namespace kb
