#pragma once

#include <termios.h>

// Used by the POSIX terminal device and signal handling only.
namespace kb {

// Sets a terminal's modes and checks that they took: tcsetattr succeeds when any one change
// took, so the modes are read back and compared. False with errno set when they did not.
// Async-signal-safe.
bool SetTerminalModes(int fd, int when, const termios& modes);

}  // namespace kb
