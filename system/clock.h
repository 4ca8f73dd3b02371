#pragma once

#include <chrono>
#include <cstdint>

namespace kb {

// Where a program takes the time from that times what it does by itself.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds from some fixed point; they never go back.
  virtual int64_t NowMs() const = 0;
};

// The system's monotonic clock.
class SteadyClock : public Clock {
 public:
  int64_t NowMs() const override {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  }
};

}  // namespace kb
