#include "terminal/terminal_output.h"

#include <algorithm>
#include <cstring>

#include "console/colours.h"
#include "console/cp437.h"

namespace kb {
namespace {

// A short run of bytes, built to compare the length of ways to move the cursor.
struct Piece {
  static constexpr int kCapacity = 40;
  char bytes[kCapacity];
  int length = 0;

  // Appends bytes; a piece that would overflow is made too long to be chosen.
  void Add(std::string_view text) {
    if (length + static_cast<int>(text.size()) > kCapacity) {
      length = kCapacity + 1;
      return;
    }
    std::memcpy(bytes + length, text.data(), text.size());
    length += static_cast<int>(text.size());
  }
  void AddNumber(int number) {
    char digits[12];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number > 0);
    while (count > 0) Add(std::string_view(&digits[--count], 1));
  }
  // Appends "ESC [ n final", leaving the number out when it is 1.
  void AddCsi(int number, char final) {
    Add("\x1b[");
    if (number != 1) AddNumber(number);
    Add(std::string_view(&final, 1));
  }
  void Add(const Piece& other) {
    if (other.length > kCapacity) {
      length = kCapacity + 1;
      return;
    }
    Add(std::string_view(other.bytes, other.length));
  }
  bool ShorterThan(const Piece& other) const { return length < other.length; }
};

Piece Absolute(int column, int row) {
  Piece piece;
  piece.Add("\x1b[");
  if (row != 1 || column != 1) piece.AddNumber(row);
  if (column != 1) {
    piece.Add(";");
    piece.AddNumber(column);
  }
  piece.Add("H");
  return piece;
}

uint8_t CellChar(const ScreenView& view, int column, int row) {
  return view.screen.At(row, column).Glyph();
}
uint8_t CellAttribute(const ScreenView& view, int column, int row) {
  return view.screen.At(row, column).Attribute();
}

// True for a cell that shows nothing: a blank glyph on black.
bool IsBlankCell(uint8_t character, uint8_t attribute) {
  const bool blankGlyph = character == 0 || character == ' ' || character == 255;
  return blankGlyph && (attribute & 0x70) == 0;
}

}  // namespace

bool TerminalOutput::WantsTrueColour(const char* colorterm) {
  if (colorterm == nullptr) return false;
  const std::string_view value(colorterm);
  return value == "truecolor" || value == "24bit";
}

std::string_view TerminalOutput::Update(const ScreenView& view) {
  length_ = 0;
  AppendChangedCells(view);
  AppendCursor(view);
  return {buffer_.data(), length_};
}

std::string_view TerminalOutput::Repaint(const ScreenView& view) {
  length_ = 0;
  Forget();
  Append("\x1b[0m\x1b[2J");
  AppendChangedCells(view);
  AppendCursor(view);
  return {buffer_.data(), length_};
}

void TerminalOutput::Forget() {
  frontKnown_ = false;
  attribute_ = -1;
  cursorColumn_ = kUnknown;
  cursorRow_ = kUnknown;
}

std::string_view TerminalOutput::Enter() {
  length_ = 0;
  Forget();
  Append("\x1b[?1049h\x1b[?25h");
  return {buffer_.data(), length_};
}

std::string_view TerminalOutput::Pause() {
  length_ = 0;
  Append("\x1b[0m\x1b[?25h\x1b[?1049l");
  Forget();
  return {buffer_.data(), length_};
}

std::string_view TerminalOutput::Leave(const ScreenView& last) {
  length_ = 0;
  Append("\x1b[0m\x1b[?25h\x1b[?1049l");
  attribute_ = -1;
  AppendFinalScreen(last);
  Forget();
  return {buffer_.data(), length_};
}

std::string_view TerminalOutput::SizeNotice(int columns, int rows) {
  length_ = 0;
  Forget();
  Append(
      "\x1b[0m\x1b[2J\x1b[HBitte das Fenster auf mindestens 80\xc3\x97"
      "25 Zeichen "
      "vergr\xc3\xb6\xc3\x9f"
      "ern (jetzt ");
  AppendNumber(columns);
  Append("\xc3\x97");
  AppendNumber(rows);
  Append(").");
  return {buffer_.data(), length_};
}

void TerminalOutput::Append(std::string_view bytes) {
  const size_t n = std::min(bytes.size(), kCapacity - length_);
  std::memcpy(buffer_.data() + length_, bytes.data(), n);
  length_ += n;
}

void TerminalOutput::AppendNumber(int number) {
  Piece piece;
  piece.AddNumber(number);
  Append(std::string_view(piece.bytes, piece.length));
}

// Draws every cell that differs from the front buffer, in reading order.
void TerminalOutput::AppendChangedCells(const ScreenView& view) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (frontKnown_ && front_.At(row, column) == view.screen.At(row, column)) continue;
      AppendCell(view, column, row);
    }
  }
  frontKnown_ = true;
}

// Draws one cell: cursor there, its colours, its glyph; the front buffer then holds it.
void TerminalOutput::AppendCell(const ScreenView& view, int column, int row) {
  const uint8_t character = CellChar(view, column, row);
  const uint8_t attribute = CellAttribute(view, column, row);
  AppendMove(column, row, view);
  AppendAttribute(attribute);
  Append(Cp437Glyph(character));
  front_.At(row, column) = Cell(character, attribute);
  ++cursorColumn_;
}

// Puts the terminal's cursor where the console's is; column 81 shows as 80.
void TerminalOutput::AppendCursor(const ScreenView& view) {
  const Position cursor = ClampToScreen(view.cursor);
  AppendMove(cursor.column, cursor.row, view);
}

// Moves the cursor the shortest way: an absolute move, a relative one, a carriage return and
// line feeds, or by drawing again the unchanged cells in between.
void TerminalOutput::AppendMove(int column, int row, const ScreenView& view) {
  if (column == cursorColumn_ && row == cursorRow_) return;
  Piece best = Absolute(column, row);
  const bool known = cursorColumn_ != kUnknown && cursorRow_ != kUnknown;
  if (known) {
    // Over cells that stay as they are, in the terminal's present colours.
    const auto forward = [&](int from, int to) {
      Piece cuf;
      cuf.AddCsi(to - from, 'C');
      if (attribute_ < 0 || !frontKnown_) return cuf;
      Piece redraw;
      for (int c = from; c < to && redraw.ShorterThan(cuf); ++c) {
        const Cell front = front_.At(row, c);
        if (front != view.screen.At(row, c) || front.Attribute() != attribute_) return cuf;
        redraw.Add(Cp437Glyph(front.Glyph()));
      }
      return redraw.ShorterThan(cuf) ? redraw : cuf;
    };
    // Within the row, from a column (81 after a cell in column 80) to the target column.
    const auto horizontal = [&](int from) {
      Piece piece;
      if (from == column) return piece;
      piece.AddCsi(column, 'G');
      if (from <= kColumns && column > from) {
        if (Piece p = forward(from, column); p.ShorterThan(piece)) piece = p;
      } else if (from <= kColumns && column < from) {
        Piece p;
        p.AddCsi(from - column, 'D');
        if (p.ShorterThan(piece)) piece = p;
      }
      Piece p;
      p.Add("\r");
      if (column > 1) p.Add(forward(1, column));
      if (p.ShorterThan(piece)) piece = p;
      return piece;
    };
    Piece vertical;
    if (row > cursorRow_) {
      vertical.AddCsi(row - cursorRow_, 'B');
      if (row - cursorRow_ < vertical.length) {
        vertical.length = 0;
        for (int k = cursorRow_; k < row; ++k) vertical.Add("\n");
      }
    } else if (row < cursorRow_) {
      vertical.AddCsi(cursorRow_ - row, 'A');
    }
    if (cursorColumn_ <= kColumns) {
      Piece p = vertical;
      p.Add(horizontal(cursorColumn_));
      if (p.ShorterThan(best)) best = p;
    }
    Piece p;
    p.Add("\r");
    p.Add(vertical);
    p.Add(horizontal(1));
    if (p.ShorterThan(best)) best = p;
  }
  Append(std::string_view(best.bytes, best.length));
  cursorColumn_ = column;
  cursorRow_ = row;
}

// Sends the colour changes from the terminal's present attribute to the given one.
void TerminalOutput::AppendAttribute(uint8_t attribute) {
  if (attribute == attribute_) return;
  const bool fromUnknown = attribute_ < 0;
  const int old = fromUnknown ? 0 : attribute_;
  Append(fromUnknown ? "\x1b[0" : "\x1b[");
  bool first = !fromUnknown;
  const auto separate = [&] {
    if (!first) Append(";");
    first = false;
  };
  if (fromUnknown || (old & 0x0F) != (attribute & 0x0F)) {
    separate();
    AppendColour(true, attribute & 0x0F);
  }
  if (fromUnknown || (old & 0x70) != (attribute & 0x70)) {
    separate();
    AppendColour(false, (attribute >> 4) & 7);
  }
  if ((fromUnknown && (attribute & 0x80)) || (!fromUnknown && (old & 0x80) != (attribute & 0x80))) {
    separate();
    Append((attribute & 0x80) ? "5" : "25");
  }
  Append("m");
  attribute_ = attribute;
}

// One colour as SGR parameters: the ANSI colour, or the exact VGA colour in 24 bits.
void TerminalOutput::AppendColour(bool foreground, int colour) {
  if (trueColour_) {
    Append(foreground ? "38;2;" : "48;2;");
    const Rgb rgb = kVgaPalette[static_cast<size_t>(colour)];
    AppendNumber(rgb.red);
    Append(";");
    AppendNumber(rgb.green);
    Append(";");
    AppendNumber(rgb.blue);
    return;
  }
  const int ansi = AnsiColourOfDos(colour);
  AppendNumber(foreground ? ((colour & 8) ? 90 : 30) + ansi : 40 + ansi);
}

// Prints rows 1 to the last non-blank one, each up to its last non-blank cell, in its colours.
void TerminalOutput::AppendFinalScreen(const ScreenView& view) {
  int lastRow = 0;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      if (!IsBlankCell(CellChar(view, column, row), CellAttribute(view, column, row)))
        lastRow = row;
  for (int row = 1; row <= lastRow; ++row) {
    int lastColumn = 0;
    for (int column = 1; column <= kColumns; ++column)
      if (!IsBlankCell(CellChar(view, column, row), CellAttribute(view, column, row)))
        lastColumn = column;
    for (int column = 1; column <= lastColumn; ++column) {
      AppendAttribute(CellAttribute(view, column, row));
      Append(Cp437Glyph(CellChar(view, column, row)));
    }
    Append("\x1b[0m\r\n");
    attribute_ = -1;
  }
}

}  // namespace kb
