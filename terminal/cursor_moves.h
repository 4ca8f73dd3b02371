#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "console/screen.h"

namespace kb {

// A short run of bytes of fixed capacity, built to compare the length of ways to move the
// cursor. A piece that would overflow is marked too long, so that it is never chosen.
class Piece {
 public:
  static constexpr int kCapacity = 40;

  Piece() = default;
  explicit Piece(std::string_view text) { Add(text); }

  // A piece that is never chosen: longer than any that fits.
  static Piece TooLong();

  void Add(std::string_view text);
  void Add(const Piece& other);
  void AddNumber(int number);
  // Appends "ESC [ n final", leaving the number out when it is 1.
  void AddCsi(int number, char final);

  int Length() const { return tooLong_ ? kCapacity + 1 : length_; }
  bool ShorterThan(const Piece& other) const { return Length() < other.Length(); }
  std::string_view Bytes() const { return {bytes_.data(), static_cast<size_t>(length_)}; }

 private:
  std::array<char, kCapacity> bytes_;  // only the first length_ are set
  int length_ = 0;
  bool tooLong_ = false;
};

// What a cursor move depends on: the terminal's cursor and, for moves that draw cells again,
// what the terminal shows and what it is to show.
struct MoveContext {
  const Screen& screen;           // the cells the terminal is to show
  const Screen* front = nullptr;  // the cells it shows; nullptr when not known
  int attribute = -1;             // the attribute it draws with; -1 when not known
  // The terminal's cursor, column 81 after a cell in column 80; nothing when not known.
  std::optional<Position> cursor;

  // Whether cells may be drawn again to move: the front buffer and the attribute are known.
  bool Redraws() const { return front != nullptr && attribute >= 0; }
};

// CSI row;column H, leaving out the parameters that are 1.
Piece AbsoluteMove(Position to);
// The cheapest move by rows (down when positive) that keeps the column, whatever it is.
Piece RowMove(int rows);
// The cheapest bytes that bring the terminal's cursor to a cell (columns 1-80).
Piece CheapestMove(const MoveContext& context, Position to);
// A bound that CheapestMove's length never falls below, whatever the cells: its choices counted
// without building them, each redrawn cell as one byte, or none redrawn when `redraws` is false
// (the front buffer or the attribute not known). Cheap, for ruling out a drawing order.
int LeastMoveLength(std::optional<Position> from, Position to, bool redraws);

}  // namespace kb
