#include "terminal/terminal_output.h"

#include <algorithm>
#include <cstring>

#include "console/colours.h"
#include "console/cp437.h"
#include "terminal/cursor_moves.h"

namespace kb {
namespace {

// True for a cell that shows nothing: a blank glyph on black.
bool IsBlankCell(Cell cell) {
  const uint8_t glyph = cell.Glyph();
  const bool blankGlyph = glyph == 0 || glyph == ' ' || glyph == 255;
  return blankGlyph && (cell.Attribute() & 0x70) == 0;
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
  cursor_.reset();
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
  Append(piece.Bytes());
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
  const Cell cell = view.screen.At(row, column);
  AppendMove({row, column}, view);
  AppendAttribute(cell.Attribute());
  Append(Cp437Glyph(cell.Glyph()));
  front_.At(row, column) = cell;
  cursor_ = Position{row, column + 1};
}

// Puts the terminal's cursor where the console's is; column 81 shows as 80.
void TerminalOutput::AppendCursor(const ScreenView& view) {
  AppendMove(ClampToScreen(view.cursor), view);
}

// Moves the terminal's cursor the cheapest way; the cells it may draw again stay as they are.
void TerminalOutput::AppendMove(Position to, const ScreenView& view) {
  if (cursor_ == to) return;  // cell after cell in a row: the common case needs no chooser
  const MoveContext context{.screen = view.screen,
                            .front = frontKnown_ ? &front_ : nullptr,
                            .attribute = attribute_,
                            .cursor = cursor_};
  Append(CheapestMove(context, to).Bytes());
  cursor_ = to;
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
      if (!IsBlankCell(view.screen.At(row, column))) lastRow = row;
  for (int row = 1; row <= lastRow; ++row) {
    int lastColumn = 0;
    for (int column = 1; column <= kColumns; ++column)
      if (!IsBlankCell(view.screen.At(row, column))) lastColumn = column;
    for (int column = 1; column <= lastColumn; ++column) {
      const Cell cell = view.screen.At(row, column);
      AppendAttribute(cell.Attribute());
      Append(Cp437Glyph(cell.Glyph()));
    }
    Append("\x1b[0m\r\n");
    attribute_ = -1;
  }
}

}  // namespace kb
