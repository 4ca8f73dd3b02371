#pragma once

#include <array>
#include <atomic>
#include <string_view>

#include "console/screen.h"
#include "system/signals.h"
#include "terminal/terminal_output.h"

namespace kb {

// The last shown screen, kept for a crash, and the bytes that take leave of the terminal then:
// the modes to switch off, then those that leave the alternate screen and print the screen.
// Keep copies the screen into the copy a crash does not read and then switches over to it, so a
// crash at any moment finds a whole screen; the handler encodes it into buffers made in advance.
class CrashFarewell final : public signals::Farewell {
 public:
  CrashFarewell(bool trueColour, std::string_view modesOff)
      : modesOff_(modesOff), encoder_(trueColour) {}

  // Keeps the screen and cursor as the farewell's last screen.
  void Keep(const ScreenView& view);
  // Writes the farewell, or nothing before the first screen was kept; async-signal-safe.
  void WriteTo(int output) override;
  // The bytes that leave the alternate screen and print the kept screen (empty before one).
  std::string_view LastScreenBytes();

 private:
  std::string_view modesOff_;
  TerminalOutput encoder_;
  std::array<Screen, 2> screens_;
  std::array<Position, 2> cursors_{};
  std::atomic<int> kept_{-1};  // the copy a crash reads, -1 before the first
  static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
};

}  // namespace kb
