#include "terminal/cursor_moves.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "testing/vt_screen.h"

namespace kb {
namespace {

constexpr uint8_t kPlain = 0x07;
constexpr int kBoxRow = 12;

// Letters in every row but one, which holds a line of box-drawing glyphs (three bytes each).
Screen FrontCells() {
  Screen cells;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const auto letter = static_cast<uint8_t>('a' + (row + column) % 26);
      cells.At(row, column) = Cell(row == kBoxRow ? uint8_t{0xC4} : letter, kPlain);
    }
  return cells;
}

// "ESC [ row;column H", written out for setting up the terminal.
std::string PlainMove(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Shows the cells in light grey on black and puts the cursor at `at`; column 81 stands for the
// place after a cell in column 80, reached by drawing that cell again.
void ShowWithCursorAt(VtScreen& terminal, const Screen& cells, Position at) {
  terminal.Write("\x1b[0;37;40m");
  for (int row = 1; row <= kRows; ++row) {
    terminal.Write(PlainMove(row, 1));
    for (const Cell cell : cells.Row(row)) terminal.Write(Cp437Glyph(cell.Glyph()));
  }
  if (at.column <= kColumns) {
    terminal.Write(PlainMove(at.row, at.column));
  } else {
    terminal.Write(PlainMove(at.row, kColumns));
    terminal.Write(Cp437Glyph(cells.At(at.row, kColumns).Glyph()));
  }
}

// The bytes that are drawn as glyphs: all but CSI sequences, CR and LF.
size_t DrawnBytes(std::string_view bytes) {
  size_t drawn = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) ++i;
    } else if (bytes[i] != '\r' && bytes[i] != '\n') {
      ++drawn;
    }
  }
  return drawn;
}

// Replays the move in a terminal that shows the front cells: they stay, the cursor lands on the
// target, and the next glyph is drawn there (so that no wrap is left pending).
void ExpectMoveLands(const Screen& front, Position from, Position to, std::string_view bytes) {
  VtScreen terminal;
  ShowWithCursorAt(terminal, front, from);
  terminal.Write(bytes);
  ExpectShows(terminal, front, false);
  ExpectCursorAt(terminal, to.column, to.row);
  terminal.Write("#");
  EXPECT_EQ(terminal.Cell(to.column, to.row).chars[0], uint32_t{'#'});
}

TEST(CursorMovesTest, CheapestMoveLandsOnTheTargetInTheFewestBytes) {
  struct Case {
    const char* what;
    Position from;  // {row, column}; column 81 after a cell in column 80
    Position to;
    bool known;   // the cursor is known
    bool redraw;  // the front buffer and the terminal's attribute are known
    size_t least;
  };
  const Case cases[] = {
      {"same cell", {5, 10}, {5, 10}, true, false, 0},
      {"one right", {5, 10}, {5, 11}, true, false, 3},              // ESC [ C
      {"five right", {5, 10}, {5, 15}, true, false, 4},             // ESC [ 5 C
      {"one right over a cell", {5, 10}, {5, 11}, true, true, 1},   // the cell's glyph
      {"three right over cells", {5, 10}, {5, 13}, true, true, 3},  // 3 glyphs < ESC [ 3 C
      {"five right over cells", {5, 10}, {5, 15}, true, true, 4},   // ESC [ 5 C < 5 glyphs
      {"two right over box glyphs", {kBoxRow, 10}, {kBoxRow, 12}, true, true, 4},  // 6 > 4
      {"one left", {5, 40}, {5, 39}, true, false, 3},                              // ESC [ D
      {"ten left", {5, 40}, {5, 30}, true, false, 5},             // ESC [ 10 D, ESC [ 30 G
      {"to column 1", {5, 40}, {5, 1}, true, false, 1},           // CR
      {"far left to column 3", {5, 70}, {5, 3}, true, false, 4},  // ESC [ 3 G
      {"far left over cells", {5, 70}, {5, 3}, true, true, 3},    // CR and 2 glyphs
      {"next row's start", {5, 40}, {6, 1}, true, false, 2},      // CR LF
      {"two rows down", {5, 40}, {7, 40}, true, false, 2},        // LF LF
      {"four rows down", {5, 40}, {9, 40}, true, false, 4},       // ESC [ 4 B, 4 LF
      {"eighteen rows down", {2, 40}, {20, 40}, true, false, 5},  // ESC [ 18 B
      {"one row up", {10, 40}, {9, 40}, true, false, 3},          // ESC [ A
      {"seven rows up", {10, 40}, {3, 40}, true, false, 4},       // ESC [ 7 A
      {"down and far left", {5, 40}, {8, 5}, true, false, 6},     // ESC [ 8;5 H
      {"down and right", {5, 40}, {6, 43}, true, false, 5},       // LF ESC [ 3 C
      // From column 81 a move starts with CR or is absolute.
      {"after column 80 to the next row", {5, 81}, {6, 1}, true, false, 2},  // CR LF
      {"after column 80 to column 1", {5, 81}, {5, 1}, true, false, 1},      // CR
      {"after column 80 to column 80", {5, 81}, {5, 80}, true, false, 6},    // CR ESC [ 80 G
      {"after column 80 two left", {5, 81}, {5, 79}, true, false, 6},        // CR ESC [ 79 G
      {"after column 80 one down", {5, 81}, {6, 80}, true, false, 7},        // ESC [ 6;80 H
      {"after column 80 over cells", {5, 81}, {6, 3}, true, true, 4},        // CR LF 2 glyphs
      {"after the last cell to home", {25, 81}, {1, 1}, true, false, 3},     // ESC [ H
      // An unknown cursor needs an absolute move, even where it happens to stand.
      {"unknown to home", {7, 3}, {1, 1}, false, false, 3},      // ESC [ H
      {"unknown to column 1", {7, 3}, {5, 1}, false, false, 4},  // ESC [ 5 H
      {"unknown to row 1", {7, 3}, {1, 5}, false, false, 6},     // ESC [ 1;5 H
      {"unknown anywhere", {7, 3}, {12, 40}, false, false, 8},   // ESC [ 12;40 H
      {"unknown, standing there", {12, 40}, {12, 40}, false, false, 8},
  };
  const Screen front = FrontCells();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MoveContext context{.screen = front,
                              .front = c.redraw ? &front : nullptr,
                              .attribute = c.redraw ? kPlain : -1,
                              .cursor = c.known ? std::optional(c.from) : std::nullopt};
    const Piece move = CheapestMove(context, c.to);
    ExpectMoveLands(front, c.from, c.to, move.Bytes());
    EXPECT_LE(move.Bytes().size(), c.least);
  }
}

TEST(CursorMovesTest, RedrawsOnlyCellsThatStayAsTheyAreInThePresentAttribute) {
  // Three right from (5,10): three glyphs would do it in 3 bytes, but each case rules them out,
  // leaving ESC [ 3 C (4 bytes).
  struct Case {
    const char* what;
    bool frontKnown;
    int attribute;
    bool cellChanges;
  };
  const Case cases[] = {
      {"a cell in between is to change", true, kPlain, true},
      {"the terminal draws in another attribute", true, 0x1E, false},
      {"the terminal's attribute is not known", true, -1, false},
      {"the front buffer is not known", false, kPlain, false},
  };
  const Screen front = FrontCells();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen screen = front;
    if (c.cellChanges) screen.At(5, 11) = Cell('Z', kPlain);
    const MoveContext context{.screen = screen,
                              .front = c.frontKnown ? &front : nullptr,
                              .attribute = c.attribute,
                              .cursor = Position{5, 10}};
    const Piece move = CheapestMove(context, {5, 13});
    EXPECT_EQ(DrawnBytes(move.Bytes()), 0u);
    EXPECT_LE(move.Bytes().size(), 4u);
    ExpectMoveLands(front, {5, 10}, {5, 13}, move.Bytes());
  }
}

TEST(CursorMovesTest, LeastMoveLengthBoundsTheCheapestMoveAndMeetsItWhereRedrawsCostAByte) {
  // Where nothing can be redrawn, or each cell redrawn costs one byte, the bound is the length;
  // where cells take three bytes (the box row) it may be less, never more.
  Screen letters = FrontCells();
  for (Cell& cell : letters.Row(kBoxRow)) cell = Cell('x', kPlain);
  const Screen boxes = FrontCells();
  struct Case {
    const char* what;
    const Screen* front;
    bool exact;
  };
  const Case cases[] = {
      {"nothing to redraw", nullptr, true},
      {"one byte a redrawn cell", &letters, true},
      {"box glyphs to redraw", &boxes, false},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Screen& screen = c.front != nullptr ? *c.front : letters;
    for (int k = 0; k < 20000 && !HasFailure(); ++k) {
      const Position to{1 + static_cast<int>(random() % kRows),
                        1 + static_cast<int>(random() % kColumns)};
      std::optional<Position> from;
      if (random() % 10 != 0)
        from = Position{1 + static_cast<int>(random() % kRows),
                        1 + static_cast<int>(random() % (kColumns + 1))};
      const MoveContext context{.screen = screen,
                                .front = c.front,
                                .attribute = c.front != nullptr ? kPlain : -1,
                                .cursor = from};
      const int length = CheapestMove(context, to).Length();
      const int least = LeastMoveLength(from, to, c.front != nullptr);
      const std::string where =
          (from ? std::to_string(from->row) + "," + std::to_string(from->column)
                : std::string("unknown")) +
          " to " + std::to_string(to.row) + "," + std::to_string(to.column);
      EXPECT_LE(least, length) << where;
      if (c.exact) {
        EXPECT_EQ(least, length) << where;
      }
    }
  }
}

TEST(CursorMovesTest, AbsoluteMoveLeavesOutParametersThatAreOne) {
  struct Case {
    Position to;
    const char* bytes;
  };
  const Case cases[] = {
      {{1, 1}, "\x1b[H"},
      {{5, 1}, "\x1b[5H"},
      {{1, 5}, "\x1b[1;5H"},
      {{25, 80}, "\x1b[25;80H"},
  };
  const Screen front = FrontCells();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.to.row) + "," + std::to_string(c.to.column));
    const Piece move = AbsoluteMove(c.to);
    EXPECT_EQ(move.Bytes(), c.bytes);
    ExpectMoveLands(front, {9, 9}, c.to, move.Bytes());
  }
}

TEST(CursorMovesTest, APieceThatOverflowsIsNeverChosen) {
  Piece piece;
  piece.Add(std::string(Piece::kCapacity, 'x'));
  EXPECT_EQ(piece.Length(), Piece::kCapacity);
  piece.Add("y");
  EXPECT_TRUE(Piece(std::string_view("\x1b[H")).ShorterThan(piece));
  EXPECT_FALSE(piece.ShorterThan(Piece(std::string(Piece::kCapacity, 'z'))));
  Piece joined("\r");
  joined.Add(Piece::TooLong());
  EXPECT_FALSE(joined.ShorterThan(piece));
}

}  // namespace
}  // namespace kb
