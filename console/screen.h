#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>

namespace kb {

static_assert(std::endian::native == std::endian::little, "cells are stored glyph first");

// The size of the DOS text screen: the one place that says 80 columns and 25 rows.
inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kScreenCells = kColumns * kRows;
// The chat keeps rows 24 and 25 for its status lines: screens, windows and name fields lie in
// rows 1-23.
inline constexpr int kLastLayoutRow = 23;
// Row 24: the chat's status line, the dialogue's instruction above its menu.
inline constexpr int kInstructionRow = 24;
// Row 25: the dialogue's menu choices, the workshop's and the preview's status row.
inline constexpr int kMenuRow = 25;
// The bytes of the text mode's cell memory; the visible screen is its first 4000.
inline constexpr int kCellMemoryBytes = 8000;

// Grey on black: the attribute of a cleared DOS screen and of the renderer's reset.
inline constexpr uint8_t kDefaultAttribute = 0x07;

// A place on the screen, 1-based. Columns run to 81 where the right-edge rule allows it.
struct Position {
  int row = 1;
  int column = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

// The cells from top left to bottom right, both included, 1-based.
struct Rect {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;
  friend bool operator==(const Rect&, const Rect&) = default;

  int Height() const { return bottom - top + 1; }
  int Width() const { return right - left + 1; }
  // Whether the cell lies in the rectangle.
  bool Contains(Position at) const {
    return at.row >= top && at.row <= bottom && at.column >= left && at.column <= right;
  }
  // Whether the two rectangles share at least one cell.
  bool Overlaps(const Rect& other) const {
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
  }
};

// One character cell: a CP437 glyph and its attribute (blink, background, foreground). Kept as
// one 16-bit word, glyph in the low byte, so that it is stored as the DOS cell memory holds it
// and a store into it cannot alias other fields.
class Cell {
 public:
  constexpr Cell() = default;
  constexpr Cell(uint8_t glyph, uint8_t attribute)
      : word_(static_cast<uint16_t>(glyph | attribute << 8)) {}
  constexpr uint8_t Glyph() const { return static_cast<uint8_t>(word_ & 0xFF); }
  constexpr uint8_t Attribute() const { return static_cast<uint8_t>(word_ >> 8); }
  friend constexpr bool operator==(Cell, Cell) = default;

 private:
  uint16_t word_ = ' ' | kDefaultAttribute << 8;
};
static_assert(sizeof(Cell) == 2);

// The blank the console clears with: a space in the given attribute.
constexpr Cell BlankCell(uint8_t attribute = kDefaultAttribute) {
  return Cell(' ', attribute);
}

// The visible 80x25 screen, row by row from the top left.
class Screen {
 public:
  using RowSpan = std::span<Cell, kColumns>;
  using ConstRowSpan = std::span<const Cell, kColumns>;

  Cell& At(int row, int column) { return cells_[Index(row, column)]; }
  Cell At(int row, int column) const { return cells_[Index(row, column)]; }
  RowSpan Row(int row) { return RowSpan(cells_.data() + Index(row, 1), kColumns); }
  ConstRowSpan Row(int row) const { return ConstRowSpan(cells_.data() + Index(row, 1), kColumns); }
  void Fill(Cell cell) { cells_.fill(cell); }
  std::span<Cell, kScreenCells> Cells() { return cells_; }
  std::span<const Cell, kScreenCells> Cells() const { return cells_; }
  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  static constexpr size_t Index(int row, int column) {
    return static_cast<size_t>((row - 1) * kColumns + column - 1);
  }
  std::array<Cell, kScreenCells> cells_{};
};

// The whole cell memory: the visible screen, then the cells behind it that nothing shows.
struct CellMemory {
  Screen screen;
  std::array<Cell, kCellMemoryBytes / sizeof(Cell) - kScreenCells> behind{};
  friend bool operator==(const CellMemory&, const CellMemory&) = default;
};
static_assert(sizeof(CellMemory) == kCellMemoryBytes);

// What a host shows: the visible screen and the cursor (column 81 after the right-edge rule).
struct ScreenView {
  const Screen& screen;
  Position cursor;
};

// A position held inside the screen: rows 1-25, columns 1-80.
constexpr Position ClampToScreen(Position p) {
  return {std::clamp(p.row, 1, kRows), std::clamp(p.column, 1, kColumns)};
}

}  // namespace kb
