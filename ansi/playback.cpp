#include "ansi/playback.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/cp437.h"
#include "base/system_error.h"
#include "console/program_exit.h"
#include "console/text.h"
#include "system/file_names.h"

namespace kb {
namespace {

// Opens an ANSI file for reading; no handle when it is missing, unreadable or not a regular file.
FileHandle OpenScreenFile(const std::string& path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; it has no effect on regular files.
  FileHandle file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return file;
}

}  // namespace

ScreenFit FitOfPlayedScreen(const Console& console) {
  return console.CursorRow() > kLastLayoutRow + 1 ? ScreenFit::kTooTall : ScreenFit::kFits;
}

std::string ScreenFileName(std::string_view name, int k) {
  return std::string(name) + "." + IntToText(k);
}

void AnsiPlayer::PlayFile(FileHandle file, const std::string& path) {
  for (;;) {
    const ssize_t count = read(file.get(), buffer_.data(), buffer_.size());
    if (count < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      throw SystemError("Lesefehler in der Ansi-Datei " + path, error);
    }
    if (count == 0) return;
    renderer_.RenderBlock(buffer_.data(), static_cast<size_t>(count));
  }
}

bool AnsiPlayer::PlayScreen(std::string_view name, int k) {
  console_.SetAttribute(0x07);
  console_.ClearScreen();
  const std::string path = ScreenDiskPath(name, k);
  FileHandle file = OpenScreenFile(path);
  if (!file.valid()) return false;
  PlayFile(std::move(file), path);
  return true;
}

bool AnsiPlayer::ShowAnsiScreen(std::string_view name, int k) {
  if (PlayScreen(name, k)) return true;
  console_.PutLine(Cp437FromUtf8("■ Konnte Ansi-Datei ") + ScreenFileName(name, k) +
                   Cp437FromUtf8(" nicht finden!"));
  console_.PutLine(Cp437FromUtf8("■ Programm abgebrochen."));
  return false;
}

ScreenFit AnsiPlayer::CheckAnsiScreen(const std::string& path) {
  FileHandle file = OpenScreenFile(path);
  if (!file.valid()) return ScreenFit::kMissing;
  snapshot_.SaveScreen(console_);
  console_.SetAttribute(0x07);
  console_.ClearScreen();
  PlayFile(std::move(file), path);
  const ScreenFit fit = FitOfPlayedScreen(console_);
  snapshot_.RestoreScreen(console_);
  return fit;
}

}  // namespace kb
