#include "console/console.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "console/program_exit.h"

namespace kb {

Console::Console(Host& host) : host_(host) {
  ring_.Fill(BlankCell());
  behind_.fill(BlankCell());
}

void Console::ClearScreen() {
  ring_.Fill(BlankCell(attribute_));
  column_ = 1;
  row_ = 1;
}

void Console::ClearToLineEnd() {
  for (int column = column_; column <= kColumns; ++column)
    CellAtCursor(column, row_) = BlankCell(attribute_);
}

void Console::PutText(std::string_view text) {
  CheckBreak();
  for (char c : text) Emit(static_cast<uint8_t>(c));
}

void Console::PutLine(std::string_view text) {
  PutText(text);
  PutText("\r\n");
}

void Console::PutCharAtRightEdge(uint8_t byte) {
  CheckBreak();  // before the edge moves, so that a break never leaves it moved
  rightEdge_ = kColumns + 1;
  Emit(byte);
  rightEdge_ = kColumns;
}

void Console::SetForeground(uint8_t colour) {
  if (colour > 15) colour = (colour & 15) | 0x80;
  attribute_ = (attribute_ & 0x70) | colour;
}

void Console::SetBackground(uint8_t colour) {
  attribute_ = (attribute_ & 0x8F) | ((colour & 7) << 4);
}

Event Console::WaitEvent(std::optional<int64_t> timeoutMs) {
  breakAsked_ = false;
  for (;;) {
    CheckBreak();
    if (breakKeyDue_) return GiveBreakKey();
    Present();
    const std::optional<Event> event = host_.ReadEvent(timeoutMs);
    CheckBreak();
    if (breakKeyDue_) return GiveBreakKey();
    if (event) return *event;
  }
}

// The Ctrl-C a kept Ctrl-Break gives the next key read, remembered as asked for.
Event Console::GiveBreakKey() {
  constexpr uint8_t kCtrlC = 3;
  breakKeyDue_ = false;
  breakAsked_ = true;
  return Key::Character(kCtrlC);
}

void Console::Present() {
  host_.Show(View());
}

void Console::OnBreak() {
  if (!breakAsCtrlC_) ActOnBreak();
  host_.DiscardKeys();
  breakKeyDue_ = true;
}

// Drops typed keys, shows "^C" (unless switched off) and ends the run through the break action.
void Console::ActOnBreak() {
  host_.DiscardKeys();
  if (breakMark_)
    for (char c : std::string_view("^C\r\n")) Emit(static_cast<uint8_t>(c));
  if (breakAction_) breakAction_();
  throw ProgramExit{kExitBreak};
}

void Console::EmitControl(uint8_t byte) {
  switch (byte) {
    case 7:
      host_.Bell();
      return;
    case 8:
      if (column_ > 1) --column_;
      return;
    case 13:
      column_ = 1;
      return;
    default:
      LineFeed();
  }
}

void Console::LineFeed() {
  if (row_ < kRows)
    ++row_;
  else
    ScrollUp();
}

// Moves the 80x25 screen up one row; the new bottom row is blank in the current attribute.
void Console::ScrollUp() {
  const Screen::RowSpan oldTop = ring_.Row(RingRow(1));
  std::fill(oldTop.begin(), oldTop.end(), BlankCell(attribute_));
  topRow_ = RingRow(2) - 1;
}

void Console::CopyScreenRows(Screen& out) const {
  for (int row = 1; row <= kRows; ++row) {
    const Screen::ConstRowSpan from = ring_.Row(RingRow(row));
    std::copy(from.begin(), from.end(), out.Row(row).begin());
  }
}

ScreenView Console::View() const {
  CopyScreenRows(shown_);
  return {shown_, Cursor()};
}

void Console::CopyCellsTo(CellMemory& memory) const {
  CopyScreenRows(memory.screen);
  memory.behind = behind_;
}

void Console::CopyCellsFrom(const CellMemory& memory) {
  topRow_ = 0;
  ring_ = memory.screen;
  behind_ = memory.behind;
}

// Fast text runs, for the ANSI renderer's block path.

namespace {

// Writes count cells from glyph bytes in one attribute.
void FillCells(Cell* cells, const uint8_t* glyphs, size_t count, uint8_t attribute) {
  for (size_t i = 0; i < count; ++i) cells[i] = Cell(glyphs[i], attribute);
}

}  // namespace

// The cells of a run: at once for a short run that ends within its row.
void Console::PutTextRunUnchecked(const uint8_t* bytes, size_t count) {
  if (IsShortRun(count))
    PutShortRunUnchecked(bytes, count);
  else
    PutTextRunOverRows(bytes, count);
}

// Puts a run row by row: each piece up to the end of its row, then the wrap PutCell makes
// after the last column.
void Console::PutTextRunOverRows(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    if (column_ > kColumns) {
      PutCell(*bytes++);
      --count;
      continue;
    }
    const size_t piece = std::min(count, static_cast<size_t>(kColumns + 1 - column_));
    FillCells(&Visible(row_, column_), bytes, piece, attribute_);
    column_ += static_cast<int>(piece);
    bytes += piece;
    count -= piece;
    if (column_ > rightEdge_) {
      column_ = 1;
      LineFeed();
    }
  }
}

}  // namespace kb
