#pragma once

#include <cstddef>

namespace kb {

// The write() a caller uses; tests pass one that fails or writes short.
using WriteCall = std::ptrdiff_t (*)(int, const void*, size_t);

// The system's write(): the bytes it took, or -1 with errno set.
std::ptrdiff_t WriteSome(int fd, const void* data, size_t size);

// Writes all bytes, going on after short writes and interruptions; false with errno set on an
// error. A descriptor that is not ready (EAGAIN) is waited for. Async-signal-safe.
bool WriteFully(int fd, const void* data, size_t size, WriteCall write);
bool WriteFully(int fd, const void* data, size_t size);

}  // namespace kb
