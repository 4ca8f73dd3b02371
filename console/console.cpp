#include "console/console.h"

#include <algorithm>
#include <string>

#include "console/program_exit.h"

namespace kb {

Console::Console(Host& host) : host_(host) {
  for (size_t i = 0; i < memory_.size(); i += 2) {
    memory_[i] = ' ';
    memory_[i + 1] = 0x07;
  }
}

void Console::ClearScreen() {
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      memory_[CellOffset(column, row)] = ' ';
      memory_[CellOffset(column, row) + 1] = attribute_;
    }
  column_ = 1;
  row_ = 1;
}

void Console::ClearToLineEnd() {
  for (int column = column_; column <= kColumns; ++column) {
    memory_[CellOffset(column, row_)] = ' ';
    memory_[CellOffset(column, row_) + 1] = attribute_;
  }
}

void Console::MoveCursor(uint8_t column, uint8_t row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
}

void Console::PutChar(uint8_t byte) {
  CheckBreak();
  Emit(byte);
}

void Console::PutText(std::string_view text) {
  CheckBreak();
  for (char c : text) Emit(static_cast<uint8_t>(c));
}

void Console::PutLine(std::string_view text) {
  PutText(text);
  PutText("\r\n");
}

void Console::PutNumber(int32_t number) {
  PutText(std::to_string(number));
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

// Acts on a pending Ctrl-Break: drop typed keys, show "^C" and end the run.
void Console::CheckBreak() {
  if (!host_.TakeBreak()) return;
  host_.DiscardKeys();
  for (char c : std::string_view("^C\r\n")) Emit(static_cast<uint8_t>(c));
  if (breakAction_) breakAction_();
  throw ProgramExit{255};
}

// Handles one output byte: the control bytes BEL, BS, CR and LF, or a character at the cursor.
void Console::Emit(uint8_t byte) {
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
    case 10:
      LineFeed();
      return;
    default:
      memory_[CellOffset(column_, row_)] = byte;
      memory_[CellOffset(column_, row_) + 1] = attribute_;
      if (++column_ > rightEdge_) {
        column_ = 1;
        LineFeed();
      }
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
  constexpr size_t kRowBytes = kColumns * 2;
  std::copy(memory_.begin() + kRowBytes, memory_.begin() + kRows * kRowBytes, memory_.begin());
  for (int column = 1; column <= kColumns; ++column) {
    memory_[CellOffset(column, kRows)] = ' ';
    memory_[CellOffset(column, kRows) + 1] = attribute_;
  }
}

}  // namespace kb
