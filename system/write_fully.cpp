/*
 * Pushes a buffer through a write function piece by piece until nothing is left, with errno
 * deciding after a negative result whether to retry, wait or give up.
 */
#include "system/write_fully.h"

#include <cerrno>

#include "system/write_fully_calls.h"

namespace kb {

bool WriteFully(int fd, const void* data, size_t size, WriteCall write) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const std::ptrdiff_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      write_calls::WaitForRoom(fd);
      continue;
    }
    if (written < 0) return false;
    // Bytes still remain here, so zero does not mean an empty request, and retrying could loop
    // forever.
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
