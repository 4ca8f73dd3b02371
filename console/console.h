#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "console/host.h"

namespace kb {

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

  void PutChar(uint8_t byte);
  void PutText(std::string_view text);
  void PutLine(std::string_view text);
  void PutNumber(int32_t number);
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
  // The visible screen and cursor, as the host shows them.
  ScreenView View() const {
    return {std::span<const uint8_t, 4000>(memory_.data(), 4000), column_, row_};
  }

  void CopyCellsTo(CellMemory& memory) const { memory = memory_; }
  void CopyCellsFrom(const CellMemory& memory) { memory_ = memory; }
  uint8_t CharAt(int column, int row) const { return memory_[CellOffset(column, row)]; }
  uint8_t AttributeAt(int column, int row) const { return memory_[CellOffset(column, row) + 1]; }

  // What happens on Ctrl-Break after "^C" is shown; it must end the run (throw ProgramExit).
  void SetBreakAction(std::function<void()> action) { breakAction_ = std::move(action); }

 private:
  static size_t CellOffset(int column, int row) { return ((row - 1) * kColumns + column - 1) * 2; }
  void CheckBreak();
  void Emit(uint8_t byte);
  void LineFeed();
  void ScrollUp();

  Host& host_;
  CellMemory memory_{};
  int column_ = 1;
  int row_ = 1;
  int rightEdge_ = kColumns;
  uint8_t attribute_ = 0x07;
  std::function<void()> breakAction_;
};

}  // namespace kb
