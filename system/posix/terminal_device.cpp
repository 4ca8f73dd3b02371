/*
 * Reads and sets a POSIX terminal's modes, asks its window size, waits for input and reads it.
 * Modes pass between callers and the system as the bytes of a termios, so what ReadModes saved can
 * go back unchanged through SetModes, or serve SetRawModes as the base of the raw modes.
 */
#include "system/terminal_device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "system/posix/tty_modes.h"

namespace kb {
namespace {

static_assert(sizeof(termios) <= TerminalModes::kCapacity, "termios must fit the saved modes");

// The system's modes held in the bytes.
termios ModesOf(const TerminalModes& modes) {
  termios result;
  std::memcpy(&result, modes.bytes(), sizeof result);
  return result;
}

// The saved modes with line editing, echo, signal keys, flow control and output processing off.
termios RawModes(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // With these two, a read waits for at least one byte and no timer ends it.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

bool IsTerminal(int fd) {
  return ::isatty(fd) == 1;
}

bool ReadModes(int fd, TerminalModes& modes) {
  termios read{};
  if (::tcgetattr(fd, &read) != 0) return false;
  std::memcpy(modes.bytes(), &read, sizeof read);
  return true;
}

bool SetModes(int fd, ModeChange when, const TerminalModes& modes) {
  return SetTerminalModes(fd, when == ModeChange::kNow ? TCSANOW : TCSADRAIN, ModesOf(modes));
}

bool SetRawModes(int fd, const TerminalModes& saved) {
  return SetTerminalModes(fd, TCSANOW, RawModes(ModesOf(saved)));
}

std::optional<WindowSize> ReadWindowSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return std::nullopt;
  return WindowSize{size.ws_col, size.ws_row};
}

InputReadiness WaitForInput(int input, int wake, int timeoutMs) {
  pollfd fds[2] = {{input, POLLIN, 0}, {wake, POLLIN, 0}};
  InputReadiness ready;
  // A timeout and a failed poll, such as one a signal interrupted, return alike.
  if (::poll(fds, 2, timeoutMs) <= 0) return ready;
  // A hangup or an error counts as input, so that the caller goes on to read and learns of it
  // there.
  ready.input = (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  ready.wake = (fds[1].revents & POLLIN) != 0;
  return ready;
}

std::ptrdiff_t ReadInput(int fd, char* buffer, size_t size) {
  return ::read(fd, buffer, size);
}

}  // namespace kb
