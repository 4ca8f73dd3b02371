#include "terminal/cursor_moves.h"

#include <algorithm>
#include <cstring>

#include "base/cp437.h"

namespace kb {
namespace {

// The second piece where it is shorter, else the first: ties keep the first.
Piece Cheaper(const Piece& first, const Piece& second) {
  return second.ShorterThan(first) ? second : first;
}

// The first piece followed by the second.
Piece Joined(Piece first, const Piece& second) {
  first.Add(second);
  return first;
}

// CSI n and a final byte, leaving the number out when it is 1.
Piece Csi(int number, char final) {
  Piece piece;
  piece.AddCsi(number, final);
  return piece;
}

// A given number of the same byte.
Piece Repeated(char byte, int count) {
  Piece piece;
  for (int k = 0; k < count; ++k) piece.Add(std::string_view(&byte, 1));
  return piece;
}

// The decimal digits of a row, a column or a count of them (1-999).
int Digits(int number) {
  return number < 10 ? 1 : number < 100 ? 2 : 3;
}

// The bytes of CSI n and a final byte, the number left out when it is 1.
int CsiLength(int number) {
  return 3 + (number == 1 ? 0 : Digits(number));
}

// The least bytes of n columns forward: CSI n C, or n cells drawn again at a byte each at best.
int LeastForward(int columns, bool redraws) {
  if (columns == 0) return 0;
  return redraws ? std::min(CsiLength(columns), columns) : CsiLength(columns);
}

// The least bytes of WithinRow's choices.
int LeastWithinRow(int from, int to, bool redraws) {
  if (from == to) return 0;
  const int relative = to > from ? LeastForward(to - from, redraws) : CsiLength(from - to);
  return std::min({CsiLength(to), relative, 1 + LeastForward(to - 1, redraws)});
}

}  // namespace

// The piece that loses against every other.
Piece Piece::TooLong() {
  Piece piece;
  piece.tooLong_ = true;
  return piece;
}

// Appends bytes, or marks the piece too long where they do not fit.
void Piece::Add(std::string_view text) {
  if (tooLong_ || length_ + static_cast<int>(text.size()) > kCapacity) {
    tooLong_ = true;
    return;
  }
  std::memcpy(bytes_.data() + length_, text.data(), text.size());
  length_ += static_cast<int>(text.size());
}

// Appends another piece; a too long one makes this one too long.
void Piece::Add(const Piece& other) {
  if (other.tooLong_) tooLong_ = true;
  Add(other.Bytes());
}

// Appends a non-negative number in decimal digits.
void Piece::AddNumber(int number) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) Add(std::string_view(&digits[--count], 1));
}

// Appends "ESC [ n final", leaving the number out when it is 1.
void Piece::AddCsi(int number, char final) {
  Add("\x1b[");
  if (number != 1) AddNumber(number);
  Add(std::string_view(&final, 1));
}

// CSI row;column H, leaving out the parameters that are 1.
Piece AbsoluteMove(Position to) {
  Piece piece("\x1b[");
  if (to.row != 1 || to.column != 1) piece.AddNumber(to.row);
  if (to.column != 1) {
    piece.Add(";");
    piece.AddNumber(to.column);
  }
  piece.Add("H");
  return piece;
}

namespace {

// CSI n G.
Piece ColumnAbsolute(int column) {
  return Csi(column, 'G');
}

// CSI n C.
Piece CursorForward(int columns) {
  return Csi(columns, 'C');
}

// CSI n D.
Piece CursorBack(int columns) {
  return Csi(columns, 'D');
}

// Line feeds (one byte a row), or CSI n B where that is shorter. A line feed keeps the column:
// raw mode turns output processing (ONLCR) off and the program never sets newline mode (LNM).
Piece RowsDown(int rows) {
  if (rows == 0) return {};
  return rows < CsiLength(rows) ? Repeated('\n', rows) : Csi(rows, 'B');
}

// CSI n A.
Piece RowsUp(int rows) {
  return Csi(rows, 'A');
}

// Draws the cells again, stopping once the piece reaches the limit it has to stay under.
Piece RedrawCells(const MoveContext& context, int row, int from, int to, int limit) {
  if (!context.Redraws()) return Piece::TooLong();
  Piece piece;
  for (int column = from; column < to && piece.Length() < limit; ++column) {
    const Cell shown = context.front->At(row, column);
    if (shown != context.screen.At(row, column) || shown.Attribute() != context.attribute)
      return Piece::TooLong();
    piece.Add(Cp437Glyph(shown.Glyph()));
  }
  return piece;
}

// CSI n C, or the cells in between drawn again where that is shorter.
Piece Forward(const MoveContext& context, int row, int from, int to) {
  if (from == to) return {};
  const Piece relative = CursorForward(to - from);
  if (!context.Redraws() || to - from >= relative.Length())
    return relative;  // nothing to redraw, or too many cells for it to be shorter
  return Cheaper(relative, RedrawCells(context, row, from, to, relative.Length()));
}

// The cheapest of CSI n G, forward or back, and CR then forward.
Piece WithinRow(const MoveContext& context, int row, int from, int to) {
  if (from == to) return {};
  const bool redraws = context.Redraws();
  Piece best = ColumnAbsolute(to);
  best = Cheaper(best, to > from ? Forward(context, row, from, to) : CursorBack(from - to));
  if (1 + LeastForward(to - 1, redraws) >= best.Length()) return best;  // CR first cannot win
  return Cheaper(best, Joined(Piece("\r"), Forward(context, row, 1, to)));
}

}  // namespace

Piece RowMove(int rows) {
  return rows >= 0 ? RowsDown(rows) : RowsUp(-rows);
}

// The cheapest of an absolute move, rows up or down then a move within the row, and a carriage
// return first; ties keep the earlier.
Piece CheapestMove(const MoveContext& context, Position to) {
  if (context.cursor == to) return {};
  Piece best = AbsoluteMove(to);
  if (!context.cursor) return best;
  // A choice is built only where its bound is below the best so far: else it cannot be shorter.
  const bool redraws = context.Redraws();
  const Position from = *context.cursor;
  const Piece vertical = RowMove(to.row - from.row);
  // In column 81 the cursor waits to wrap, and terminals differ in what a relative move does
  // from there; so from there only moves that set the column (CR first, or absolute) are used.
  if (from.column <= kColumns &&
      vertical.Length() + LeastWithinRow(from.column, to.column, redraws) < best.Length())
    best = Cheaper(best, Joined(vertical, WithinRow(context, to.row, from.column, to.column)));
  if (1 + vertical.Length() + LeastWithinRow(1, to.column, redraws) < best.Length())
    best = Cheaper(best,
                   Joined(Joined(Piece("\r"), vertical), WithinRow(context, to.row, 1, to.column)));
  return best;
}

// CheapestMove's choices, counted; without redraws, or where each redrawn cell takes a byte, this
// is its length.
int LeastMoveLength(std::optional<Position> from, Position to, bool redraws) {
  if (from == to) return 0;
  const int absolute = 3 + (to.row != 1 || to.column != 1 ? Digits(to.row) : 0) +
                       (to.column != 1 ? 1 + Digits(to.column) : 0);
  if (!from) return absolute;
  const int rows = to.row - from->row;
  const int vertical = rows == 0  ? 0
                       : rows > 0 ? std::min(CsiLength(rows), rows)
                                  : CsiLength(-rows);
  int least = std::min(absolute, 1 + vertical + LeastWithinRow(1, to.column, redraws));
  if (from->column <= kColumns)
    least = std::min(least, vertical + LeastWithinRow(from->column, to.column, redraws));
  return least;
}

}  // namespace kb
