#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ansi/renderer.h"
#include "console/console.h"
#include "console/snapshot.h"
#include "system/file_handle.h"

namespace kb {

// The one buffer every ANSI file is read through.
using ReadBuffer = std::array<uint8_t, 32000>;

// Whether a screen file is there and leaves the chat's two status rows free.
enum class ScreenFit { kFits, kMissing, kTooTall };

// Whether a screen file can be read: there and readable, missing, there but unreadable, or
// something that is no file (a folder, FIFO, device or socket).
enum class ScreenAccess { kReadable, kMissing, kUnreadable, kNoFile };

// What stands at path (on disk, UTF-8), told without opening anything but a regular file.
ScreenAccess ScreenAccessAt(const std::string& path);

// Whether the screen just played on the console ends in row 24 or above, told by its cursor.
ScreenFit FitOfPlayedScreen(const Console& console);

// The file name of screen k of a template as the screens show it: NAME.k, in CP437.
std::string ScreenFileName(std::string_view name, int k);

// How many bytes the last file played had, and where its first byte 26 (Ctrl-Z) stood.
struct PlayedLength {
  static constexpr uint64_t kNoEndMark = UINT64_MAX;
  uint64_t bytes = 0;             // bytes read from the file
  uint64_t endMark = kNoEndMark;  // offset of the first byte 26, or kNoEndMark
};

// Plays ANSI files from disk through the renderer, for showing and for the length check.
class AnsiPlayer {
 public:
  AnsiPlayer(Console& console, AnsiRenderer& renderer, ScreenSnapshot& snapshot, ReadBuffer& buffer)
      : console_(console), renderer_(renderer), snapshot_(snapshot), buffer_(buffer) {}

  // Reads an open file in blocks and renders its first limit bytes (all by default), then
  // closes it. A read error throws SystemError naming path (UTF-8).
  void PlayFile(FileHandle file, const std::string& path, uint64_t limit = UINT64_MAX);

  // Clears the screen (grey on black) and draws NAME.k's first limit bytes (found on disk as
  // ScreenDiskPath finds it); false, the screen left clear, when the file cannot be opened.
  bool PlayScreen(std::string_view name, int k, uint64_t limit = UINT64_MAX);

  // The length and first byte 26 of the bytes the last PlayFile read.
  const PlayedLength& LastPlayed() const { return last_; }

  // PlayScreen; when the file cannot be opened it also says so on the screen, and the caller
  // then ends the program with exit code 1.
  bool ShowAnsiScreen(std::string_view name, int k);

  // Plays the file at path (on disk, UTF-8) behind a saved screen and says whether it ends in
  // row 24 or above.
  ScreenFit CheckAnsiScreen(const std::string& path);

 private:
  Console& console_;
  AnsiRenderer& renderer_;
  ScreenSnapshot& snapshot_;
  ReadBuffer& buffer_;
  PlayedLength last_;
};

}  // namespace kb
