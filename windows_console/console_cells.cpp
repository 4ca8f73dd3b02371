/*
 * Converts DOS screen cells to console cells, finds the part of each row that has to be redrawn,
 * and measures how far down a screen shows anything.
 */
#include "windows_console/console_cells.h"

#include "base/cp437.h"

namespace kb {
namespace {

// A cell that shows nothing on a black background: a blank glyph (0, 32 or 255).
bool IsBlankCell(Cell cell) {
  const uint8_t glyph = cell.Glyph();
  // The mask leaves out bit 7, which ShownCell drops as well, so a blinking blank on black counts
  // as blank.
  return (glyph == 0 || glyph == ' ' || glyph == 255) && (cell.Attribute() & 0x70) == 0;
}

}  // namespace

ConsoleCell ShownCell(Cell cell) {
  const char32_t glyph = cell.Glyph() == 0 ? U' ' : Cp437CodePoint(cell.Glyph());
  return {static_cast<char16_t>(glyph), static_cast<uint16_t>(cell.Attribute() & 0x7F)};
}

int ChangedSpans(const Screen& shown, const Screen& next, std::array<ChangedSpan, kRows>& spans) {
  int count = 0;
  for (int row = 1; row <= kRows; ++row) {
    const Screen::ConstRowSpan before = shown.Row(row);
    const Screen::ConstRowSpan after = next.Row(row);
    int first = 0;
    while (first < kColumns && before[first] == after[first]) ++first;
    // An equal row must be left here: the search from the right has no bound and relies on a
    // difference to stop it.
    if (first == kColumns) continue;
    int last = kColumns - 1;
    while (before[last] == after[last]) --last;
    spans[static_cast<size_t>(count++)] = {row, first + 1, last + 1};
  }
  return count;
}

int RowsInUse(const Screen& screen) {
  for (int row = kRows; row >= 1; --row)
    for (const Cell cell : screen.Row(row))
      if (!IsBlankCell(cell)) return row;
  return 0;
}

}  // namespace kb
