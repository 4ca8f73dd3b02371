#pragma once

// What the write of all bytes (system/write_fully.cpp) asks of each system.

namespace kb::write_calls {

// Waits a short while for a descriptor that took nothing (EAGAIN) to take bytes again.
// Async-signal-safe.
void WaitForRoom(int fd);

}  // namespace kb::write_calls
