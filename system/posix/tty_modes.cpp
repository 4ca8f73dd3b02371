#include "system/posix/tty_modes.h"

#include <cerrno>

namespace kb {
namespace {

// True when the modes that matter for raw and cooked input and output are the same.
bool SameModes(const termios& a, const termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_lflag != b.c_lflag) return false;
  if ((a.c_cflag & (CSIZE | PARENB)) != (b.c_cflag & (CSIZE | PARENB))) return false;
  return a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

}  // namespace

bool SetTerminalModes(int fd, int when, const termios& modes) {
  for (;;) {
    if (tcsetattr(fd, when, &modes) == 0) break;
    if (errno != EINTR) return false;
  }
  termios now{};
  if (tcgetattr(fd, &now) != 0) return false;
  if (SameModes(now, modes)) return true;
  errno = EINVAL;
  return false;
}

}  // namespace kb
