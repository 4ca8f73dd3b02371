#include "system/write_fully.h"

#include <cerrno>

namespace kb {

std::ptrdiff_t WriteSome(int, const void*, size_t) {
  errno = ENOSYS;
  return -1;
}

bool WriteFully(int fd, const void* data, size_t size, WriteCall write) {
  return size == 0 || write(fd, data, size) >= 0;
}

bool WriteFully(int fd, const void* data, size_t size) {
  return WriteFully(fd, data, size, WriteSome);
}

}  // namespace kb
