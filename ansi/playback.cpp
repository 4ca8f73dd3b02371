/*
 * Streams ANSI files from disk through a shared buffer into the renderer, either to show a screen
 * or to measure where its cursor ends. Showing and checking both clear the console first and then
 * meet in PlayFile, which also records the byte count and the first byte 26. The renderer keeps
 * its state between files, so a sequence cut off at the end of one file continues in the next.
 */
#include "ansi/playback.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "base/cp437.h"
#include "base/system_error.h"
#include "console/program_exit.h"
#include "console/text.h"
#include "system/file_names.h"
#include "system/files.h"

namespace kb {
namespace {

// Opens an ANSI file for reading in binary; no handle when it is missing, unreadable or not a
// regular file (its kind is looked at first: a FIFO or device is never opened).
FileHandle OpenScreenFile(const std::string& path) {
  if (KindAt(path) != FileKind::kRegular) return {};
  FileHandle file = OpenForReading(path);
  FileStatus status;
  // The kind is asked again of the open handle, since the path may have changed after the first
  // look.
  if (!file.valid() || !StatusOf(file, status) || status.kind != FileKind::kRegular) return {};
  return file;
}

}  // namespace

ScreenAccess ScreenAccessAt(const std::string& path) {
  switch (KindAt(path)) {
    case FileKind::kMissing:
      return ScreenAccess::kMissing;
    case FileKind::kFolder:
    case FileKind::kOther:
      return ScreenAccess::kNoFile;
    case FileKind::kRegular:
      break;
  }
  return OpenScreenFile(path).valid() ? ScreenAccess::kReadable : ScreenAccess::kUnreadable;
}

ScreenFit FitOfPlayedScreen(const Console& console) {
  // The cursor decides, not the drawn rows: a file that writes in row 25 and then moves up still
  // fits.
  return console.CursorRow() > kLastLayoutRow + 1 ? ScreenFit::kTooTall : ScreenFit::kFits;
}

std::string ScreenFileName(std::string_view name, int k) {
  return std::string(name) + "." + std::to_string(k);
}

void AnsiPlayer::PlayFile(FileHandle file, const std::string& path, uint64_t limit) {
  last_ = {};
  while (last_.bytes < limit) {
    // With a limit of 40000 the reads ask for at most 32000 and then 8000 bytes.
    const size_t wanted =
        static_cast<size_t>(std::min<uint64_t>(buffer_.size(), limit - last_.bytes));
    const std::ptrdiff_t count = ReadSome(file, buffer_.data(), wanted);
    if (count < 0) throw SystemError("Lesefehler in der Ansi-Datei " + path, errno);
    if (count == 0) return;
    const auto read = static_cast<size_t>(count);
    if (last_.endMark == PlayedLength::kNoEndMark) {
      const uint8_t* mark = std::find(buffer_.data(), buffer_.data() + read, uint8_t{26});
      // Needs last_.bytes from before this block is added: index 5 after 32000 earlier bytes gives
      // 32005.
      if (mark != buffer_.data() + read) last_.endMark = last_.bytes + (mark - buffer_.data());
    }
    last_.bytes += read;
    renderer_.RenderBlock(buffer_.data(), read);
  }
}

bool AnsiPlayer::PlayScreen(std::string_view name, int k, uint64_t limit) {
  console_.SetAttribute(kDefaultAttribute);
  console_.ClearScreen();
  const std::string path = ScreenDiskPath(name, k);
  FileHandle file = OpenScreenFile(path);
  // On this return LastPlayed still describes the file played before.
  if (!file.valid()) return false;
  PlayFile(std::move(file), path, limit);
  return true;
}

bool AnsiPlayer::ShowAnsiScreen(std::string_view name, int k) {
  if (PlayScreen(name, k)) return true;
  console_.PutLine(Cp437FromUtf8("■ Konnte Ansi-Datei ") + ScreenFileName(name, k) +
                   Cp437FromUtf8(" nicht finden!"));
  return false;
}

ScreenFit AnsiPlayer::CheckAnsiScreen(const std::string& path) {
  FileHandle file = OpenScreenFile(path);
  if (!file.valid()) return ScreenFit::kMissing;
  // Saved after the open succeeds, so a missing file leaves the console untouched.
  snapshot_.SaveScreen(console_);
  console_.SetAttribute(kDefaultAttribute);
  console_.ClearScreen();
  PlayFile(std::move(file), path);
  // Must precede the restore, which moves the cursor back.
  const ScreenFit fit = FitOfPlayedScreen(console_);
  snapshot_.RestoreScreen(console_);
  return fit;
}

}  // namespace kb
