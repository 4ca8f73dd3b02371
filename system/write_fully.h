#pragma once

#include <sys/types.h>

#include <cstddef>

namespace kb {

// The write() a caller uses; tests pass one that fails or writes short.
using WriteCall = ssize_t (*)(int, const void*, size_t);

// Writes all bytes, going on after short writes and interruptions; false with errno set on an
// error. A descriptor that is not ready (EAGAIN) is waited for. Async-signal-safe.
bool WriteFully(int fd, const void* data, size_t size, WriteCall write);
bool WriteFully(int fd, const void* data, size_t size);

}  // namespace kb
