#include "chat/played_screens.h"

#include <algorithm>
#include <utility>

#include "ansi/renderer.h"
#include "system/file_names.h"

namespace kb {
namespace {

// How many rows of the two screens differ in at least one cell.
int DifferingRows(const Screen& a, const Screen& b) {
  int rows = 0;
  for (int row = 1; row <= kRows; ++row)
    if (!std::ranges::equal(a.Row(row), b.Row(row))) ++rows;
  return rows;
}

}  // namespace

PlayedScreens::PlayedScreens(Console& console, std::string name)
    : console_(console), name_(std::move(name)) {}

const PlayedScreen& PlayedScreens::Played(int s) {
  std::unique_ptr<PlayedScreen>& kept = screens_.at(static_cast<size_t>(s - 1));
  if (kept) return *kept;
  if (!buffer_) buffer_ = std::make_unique<ReadBuffer>();
  auto played = std::make_unique<PlayedScreen>();
  snapshot_.SaveScreen(console_);
  // A fresh renderer per screen: what a situation looks like must not depend on which
  // situation was looked at before it.
  AnsiRenderer renderer(console_);
  AnsiPlayer player(console_, renderer, snapshot_, *buffer_);
  if (player.PlayScreen(name_, s)) {
    played->fit = FitOfPlayedScreen(console_);
    played->access = ScreenAccess::kReadable;
  } else {
    played->access = ScreenAccessAt(ScreenDiskPath(name_, s));
  }
  played->cells = console_.View().screen;
  played->cursor = console_.Cursor();
  played->attribute = console_.CurrentAttribute();
  const PlayedLength length = player.LastPlayed();
  if (played->access == ScreenAccess::kReadable && length.endMark != PlayedLength::kNoEndMark &&
      length.bytes > length.endMark + 1) {
    played->bytesBehindEnd = length.bytes - length.endMark - 1;
    // Played again up to byte 26, so the rows only the bytes behind it drew into show.
    AnsiRenderer upToEnd(console_);
    AnsiPlayer shortPlayer(console_, upToEnd, snapshot_, *buffer_);
    shortPlayer.PlayScreen(name_, s, length.endMark + 1);
    played->rowsOfBytesBehindEnd = DifferingRows(played->cells, console_.View().screen);
  }
  snapshot_.RestoreScreen(console_);
  kept = std::move(played);
  return *kept;
}

void PlayedScreens::PutCells(int s) {
  const Screen& cells = Played(s).cells;
  // The cells behind the screen stay as they are: only the visible screen is swapped in.
  console_.CopyCellsTo(memory_);
  memory_.screen = cells;
  console_.CopyCellsFrom(memory_);
}

void PlayedScreens::Show(int s) {
  PutCells(s);
  const PlayedScreen& played = Played(s);
  console_.MoveCursor(static_cast<uint8_t>(played.cursor.column),
                      static_cast<uint8_t>(played.cursor.row));
  console_.SetAttribute(played.attribute);
}

}  // namespace kb
