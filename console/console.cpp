#include "console/console.h"

#include <algorithm>
#include <string>

#include "console/program_exit.h"

namespace kb {

Console::Console(Host& host) : host_(host) {
  screen_.fill(Cell(' ', 0x07));
  hidden_.fill(Cell(' ', 0x07));
}

void Console::ClearScreen() {
  screen_.fill(Cell(' ', attribute_));
  column_ = 1;
  row_ = 1;
}

void Console::ClearToLineEnd() {
  for (int column = column_; column <= kColumns; ++column)
    CellAt(column, row_) = Cell(' ', attribute_);
}

void Console::MoveCursor(uint8_t column, uint8_t row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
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
  rightEdge_ = kColumns + 1;
  PutChar(byte);
  rightEdge_ = kColumns;
}

void Console::SetForeground(uint8_t colour) {
  if (colour > 15) colour = (colour & 15) | 0x80;
  attribute_ = (attribute_ & 0x70) | colour;
}

void Console::SetBackground(uint8_t colour) {
  attribute_ = (attribute_ & 0x8F) | ((colour & 7) << 4);
}

uint8_t Console::WaitKey() {
  CheckBreak();
  Present();
  const uint8_t key = host_.ReadKey();
  CheckBreak();
  return key;
}

void Console::Present() {
  host_.Show(View());
}

// Drops typed keys, shows "^C" and ends the run through the break action.
void Console::ActOnBreak() {
  host_.DiscardKeys();
  for (char c : std::string_view("^C\r\n")) Emit(static_cast<uint8_t>(c));
  if (breakAction_) breakAction_();
  throw ProgramExit{255};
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
  const auto oldTop = screen_.begin() + topRow_ * kColumns;
  std::fill(oldTop, oldTop + kColumns, Cell(' ', attribute_));
  topRow_ = RingRow(2);
}

void Console::CopyScreenRows(uint16_t* out) const {
  const size_t firstPart = static_cast<size_t>(kRows - topRow_) * kColumns;
  std::memcpy(out, screen_.data() + topRow_ * kColumns, firstPart * sizeof(uint16_t));
  std::memcpy(out + firstPart, screen_.data(), (kScreenCells - firstPart) * sizeof(uint16_t));
}

ScreenView Console::View() const {
  CopyScreenRows(shown_.data());
  return {std::span<const uint8_t, 4000>(reinterpret_cast<const uint8_t*>(shown_.data()), 4000),
          column_, row_};
}

void Console::CopyCellsTo(CellMemory& memory) const {
  CopyScreenRows(reinterpret_cast<uint16_t*>(memory.data()));
  std::memcpy(memory.data() + kScreenCells * 2, hidden_.data(), hidden_.size() * sizeof(uint16_t));
}

void Console::CopyCellsFrom(const CellMemory& memory) {
  topRow_ = 0;
  std::memcpy(screen_.data(), memory.data(), kScreenCells * sizeof(uint16_t));
  std::memcpy(hidden_.data(), memory.data() + kScreenCells * 2, hidden_.size() * sizeof(uint16_t));
}

}  // namespace kb
