#include "ansi/playback.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/cp437.h"
#include "console/program_exit.h"
#include "console/text.h"
#include "console/unique_fd.h"

namespace kb {
namespace {

// Opens an ANSI file for reading; -1 when it is missing, unreadable or not a regular file.
int OpenScreenFile(const std::string& fileName) {
  // O_NONBLOCK keeps a FIFO from blocking the open; it has no effect on regular files.
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::string ScreenFileName(std::string_view name, int k) {
  return std::string(name) + "." + IntToText(k);
}

void AnsiPlayer::PlayFile(int fd) {
  UniqueFd closer(fd);
  readsOfLastPlay_ = 0;
  for (;;) {
    const ssize_t count = read(fd, buffer_.data(), buffer_.size());
    if (count < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      throw RuntimeFailure(std::string("read error on ANSI file: ") + std::strerror(error));
    }
    ++readsOfLastPlay_;
    if (count == 0) return;
    for (ssize_t i = 0; i < count; ++i) renderer_.RenderByte(buffer_[static_cast<size_t>(i)]);
  }
}

bool AnsiPlayer::ShowAnsiScreen(std::string_view name, int k) {
  console_.SetAttribute(0x07);
  console_.ClearScreen();
  const std::string fileName = ScreenFileName(name, k);
  const int fd = OpenScreenFile(fileName);
  if (fd < 0) {
    console_.PutLine(Cp437FromUtf8("■ Konnte Ansi-Datei ") + fileName +
                     Cp437FromUtf8(" nicht finden!"));
    console_.PutLine(Cp437FromUtf8("■ Programm abgebrochen."));
    return false;
  }
  PlayFile(fd);
  return true;
}

ScreenCheck AnsiPlayer::CheckAnsiScreen(const std::string& fileName) {
  const int fd = OpenScreenFile(fileName);
  if (fd < 0) return ScreenCheck::NotFound;
  snapshot_.SaveScreen(console_);
  console_.SetAttribute(0x07);
  console_.ClearScreen();
  PlayFile(fd);
  const int row = console_.CursorRow();
  snapshot_.RestoreScreen(console_);
  return row > 24 ? ScreenCheck::TooLong : ScreenCheck::Fits;
}

}  // namespace kb
