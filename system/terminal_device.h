#pragma once

#include <cstddef>
#include <optional>

namespace kb {

// The descriptors of the standard input and output.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;

// A terminal's modes as the system keeps them, held as plain bytes so that they can be copied
// anywhere (a signal handler's state included) without knowing the system's type.
class TerminalModes {
 public:
  static constexpr size_t kCapacity = 256;
  unsigned char* bytes() { return bytes_; }
  const unsigned char* bytes() const { return bytes_; }

 private:
  alignas(8) unsigned char bytes_[kCapacity] = {};
};

// When a change of modes takes effect.
enum class ModeChange {
  kNow,
  kAfterOutput,  // once the output written so far has been sent
};

// The size of a terminal's window in character cells.
struct WindowSize {
  int columns = 0;
  int rows = 0;
};

// True when the descriptor is a terminal.
bool IsTerminal(int fd);

// Reads a terminal's modes; false with errno set when it is none.
bool ReadModes(int fd, TerminalModes& modes);

// Sets a terminal's modes and checks that they took; false with errno set when they did not.
// Async-signal-safe.
bool SetModes(int fd, ModeChange when, const TerminalModes& modes);

// Puts a terminal into raw mode, starting from its saved modes: line editing, echo, signal keys,
// flow control and output processing off, one byte at a time. False when it did not take.
bool SetRawModes(int fd, const TerminalModes& saved);

// The window's size; nothing when the terminal does not tell it.
std::optional<WindowSize> ReadWindowSize(int fd);

// What became ready while waiting for input.
struct InputReadiness {
  bool input = false;  // bytes to read, or the end of the input (hang-up, error)
  bool wake = false;   // the wake descriptor has bytes
};

// Waits up to timeoutMs (-1: without end) until input or the wake descriptor is readable; an
// interruption ends the wait with nothing ready.
InputReadiness WaitForInput(int input, int wake, int timeoutMs);

// Reads what input is waiting, up to size bytes: the count, 0 at the end, or -1 with errno set.
std::ptrdiff_t ReadInput(int fd, char* buffer, size_t size);

}  // namespace kb
