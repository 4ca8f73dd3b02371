/*
 * Makes single write calls and waits at most 100 ms for a descriptor to take more data.
 */
#include "system/write_fully.h"

#include <poll.h>
#include <unistd.h>

#include "system/write_fully_calls.h"

namespace kb {

std::ptrdiff_t WriteSome(int fd, const void* data, size_t size) {
  return ::write(fd, data, size);
}

void write_calls::WaitForRoom(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  ::poll(&ready, 1, 100);
}

}  // namespace kb
