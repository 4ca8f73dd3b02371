#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include "console/host.h"

namespace kb {

static_assert(std::endian::native == std::endian::little, "cells are stored character first");

// The DOS colour text screen in memory: cells, cursor, current attribute and keyboard.
class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kMemorySize = 8000;  // cell memory bytes; the screen is the first 4000
  using CellMemory = std::array<uint8_t, kMemorySize>;

  explicit Console(Host& host);

  void ClearScreen();
  void ClearToLineEnd();
  void MoveCursor(uint8_t column, uint8_t row);
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }

  void PutChar(uint8_t byte) {
    CheckBreak();
    Emit(byte);
  }
  void PutText(std::string_view text);
  void PutLine(std::string_view text);
  // Puts one byte with the right edge moved to column 81, so that column 80 does not wrap.
  void PutCharAtRightEdge(uint8_t byte);

  uint8_t CurrentAttribute() const { return attribute_; }
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
  void SetForeground(uint8_t colour);
  void SetBackground(uint8_t colour);
  void HighIntensity() { attribute_ |= 0x08; }
  void LowIntensity() { attribute_ &= 0xF7; }

  // Shows the screen and waits for one key byte (0 then the scan code for keys without one).
  uint8_t WaitKey();
  // Brings the host's screen up to date without waiting.
  void Present();
  // The visible screen and cursor, as the host shows them; valid until the next call.
  ScreenView View() const;

  // Raw cell access: the 8000 bytes of cell memory, row by row from the top left.
  void CopyCellsTo(CellMemory& memory) const;
  void CopyCellsFrom(const CellMemory& memory);
  uint8_t CharAt(int column, int row) const { return CellAt(column, row) & 0xFF; }
  uint8_t AttributeAt(int column, int row) const { return CellAt(column, row) >> 8; }

  // What happens on Ctrl-Break after "^C" is shown; it must end the run (throw ProgramExit).
  void SetBreakAction(std::function<void()> action) { breakAction_ = std::move(action); }

 private:
  static constexpr int kScreenCells = kColumns * kRows;
  // Where screen row 1-25 lies in the ring of rows.
  int RingRow(int row) const {
    const int ring = topRow_ + row - 1;
    return ring >= kRows ? ring - kRows : ring;
  }
  // The cell at a position; column 81 is where the memory continues behind the row.
  uint16_t& CellAt(int column, int row) {
    if (column <= kColumns) return screen_[RingRow(row) * kColumns + column - 1];
    return MemoryCell((row - 1) * kColumns + column - 1);
  }
  uint16_t CellAt(int column, int row) const {
    return const_cast<Console*>(this)->CellAt(column, row);
  }
  // The cell at an offset of the linear cell memory: the screen, then the cells behind it.
  uint16_t& MemoryCell(int index) {
    if (index >= kScreenCells) return hidden_[index - kScreenCells];
    return screen_[RingRow(index / kColumns + 1) * kColumns + index % kColumns];
  }
  // Copies the screen rows in their order from the top into 2000 cells.
  void CopyScreenRows(uint16_t* out) const;
  // A cell as it lies in memory: the character byte first, then the attribute byte.
  static uint16_t Cell(uint8_t character, uint8_t attribute) {
    return static_cast<uint16_t>(character | attribute << 8);
  }
  // Acts on a pending Ctrl-Break before a key read or an output.
  void CheckBreak() {
    if (host_.TakeBreak()) ActOnBreak();
  }
  [[noreturn]] void ActOnBreak();
  // Handles one output byte: a character at the cursor, or one of BEL, BS, LF and CR.
  void Emit(uint8_t byte) {
    if (byte > 13 || (byte != 7 && byte != 8 && byte != 10 && byte != 13))
      PutCell(byte);
    else
      EmitControl(byte);
  }
  // Puts a character at the cursor in the current attribute and advances, wrapping at the edge.
  void PutCell(uint8_t byte) {
    CellAt(column_, row_) = Cell(byte, attribute_);
    if (++column_ > rightEdge_) {
      column_ = 1;
      LineFeed();
    }
  }
  void EmitControl(uint8_t byte);
  void LineFeed();
  void ScrollUp();

  Host& host_;
  // Cells are 16-bit words (character in the low byte), so that storing one cannot alias the
  // cursor and attribute fields. The screen is a ring of rows, so that scrolling moves no cells.
  std::array<uint16_t, kScreenCells> screen_;
  std::array<uint16_t, kMemorySize / 2 - kScreenCells> hidden_;  // the memory behind the screen
  int topRow_ = 0;                                               // ring row shown as row 1
  mutable std::array<uint16_t, kScreenCells> shown_;             // the screen in order, for View
  int column_ = 1;
  int row_ = 1;
  int rightEdge_ = kColumns;
  uint8_t attribute_ = 0x07;
  std::function<void()> breakAction_;
};

}  // namespace kb
