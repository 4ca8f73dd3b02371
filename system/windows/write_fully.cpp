#include "system/write_fully.h"

#include <cerrno>

#include "system/windows/win32.h"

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

bool WriteFully(int fd, const void* data, size_t size, WriteCall write) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const std::ptrdiff_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      ::Sleep(10);
      continue;
    }
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;  // nothing taken and no error: the file cannot grow
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool WriteFully(int fd, const void* data, size_t size) {
  return WriteFully(fd, data, size, WriteSome);
}

}  // namespace kb
