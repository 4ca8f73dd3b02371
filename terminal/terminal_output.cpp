#include "terminal/terminal_output.h"

#include <algorithm>
#include <cstring>

#include "base/cp437.h"
#include "console/colours.h"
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
  return Draw(view, {});
}

std::string_view TerminalOutput::Repaint(const ScreenView& view) {
  Forget();
  return Draw(view, "\x1b[0m\x1b[2J");
}

// Draws the changed cells and the cursor after the prelude in reading order and, where that may
// be longer, attribute by attribute into the other buffer; keeps the shorter and the state after
// it. Both end with the same front buffer and cursor; only the attribute last drawn differs. The
// second may start from the front buffer as the first leaves it: its moves redraw only cells in
// the attribute it draws with, and those of them that were to change it has drawn already.
std::string_view TerminalOutput::Draw(const ScreenView& view, std::string_view prelude) {
  const int present = attribute_;
  const std::optional<Position> cursor = cursor_;
  const auto done = [&] {
    frontKnown_ = true;
    return std::string_view(buffers_[target_].data(), length_);
  };
  CollectChangedCells(view);
  target_ = 0;
  length_ = 0;
  if (order_ != DrawingOrder::kByColour) {
    Append(prelude);
    AppendCells(view, changed_, kCapacity);
    AppendCursor(view);
  }
  if (order_ == DrawingOrder::kReading || (order_ == DrawingOrder::kCheaper && !groupingDiffers_))
    return done();
  GroupChangedCells(view, present);
  const size_t readingLength = length_;
  const int readingAttribute = attribute_;
  const std::optional<Position> readingCursor = cursor_;
  if (order_ == DrawingOrder::kCheaper &&
      !GroupedMayBeShorter(view, present, cursor, readingLength - prelude.size()))
    return done();
  attribute_ = present;
  cursor_ = cursor;
  target_ = 1;
  length_ = 0;
  Append(prelude);
  const size_t limit = order_ == DrawingOrder::kCheaper ? readingLength : kCapacity;
  AppendCells(view, grouped_, limit);
  if (length_ < limit) AppendCursor(view);
  // Given up, or done, once as long as reading order: that one is kept.
  if (order_ == DrawingOrder::kCheaper && length_ >= readingLength) {
    target_ = 0;
    length_ = readingLength;
    attribute_ = readingAttribute;
    cursor_ = readingCursor;
  }
  return done();
}

// Lists the cells that differ from the front buffer (every cell when it is not known) in reading
// order, and notes whether drawing them attribute by attribute would change the order: it does
// not when each attribute forms one run, in the order of first appearance after the present one.
void TerminalOutput::CollectChangedCells(const ScreenView& view) {
  std::array<bool, 256> seen{};
  int distinct = 0;
  int switches = 0;
  int previous = attribute_;
  changedCount_ = 0;
  const auto cells = view.screen.Cells();
  const auto shown = front_.Cells();
  for (int index = 0; index < kScreenCells; ++index) {
    const Cell cell = cells[static_cast<size_t>(index)];
    if (frontKnown_ && shown[static_cast<size_t>(index)] == cell) continue;
    changed_[static_cast<size_t>(changedCount_++)] = static_cast<uint16_t>(index);
    const int attribute = cell.Attribute();
    if (attribute != previous) ++switches;
    previous = attribute;
    if (!seen[static_cast<size_t>(attribute)]) ++distinct;
    seen[static_cast<size_t>(attribute)] = true;
  }
  const bool presentAmongThem = attribute_ >= 0 && seen[static_cast<size_t>(attribute_)];
  groupingDiffers_ = switches > distinct - (presentAmongThem ? 1 : 0);
}

// Sorts the changed cells by attribute, stably: the terminal's present attribute first, then the
// others in the order they first appear, each group in reading order.
void TerminalOutput::GroupChangedCells(const ScreenView& view, int present) {
  std::array<int, 256> group;
  group.fill(-1);
  std::array<int, 256> start{};
  int groups = 0;
  if (present >= 0) group[static_cast<size_t>(present)] = groups++;
  const auto cells = view.screen.Cells();
  for (int k = 0; k < changedCount_; ++k) {
    const size_t attribute = cells[changed_[static_cast<size_t>(k)]].Attribute();
    if (group[attribute] < 0) group[attribute] = groups++;
    ++start[static_cast<size_t>(group[attribute])];
  }
  int next = 0;
  for (int g = 0; g < groups; ++g) {
    const int count = start[static_cast<size_t>(g)];
    start[static_cast<size_t>(g)] = next;
    next += count;
  }
  for (int k = 0; k < changedCount_; ++k) {
    const uint16_t index = changed_[static_cast<size_t>(k)];
    const size_t g = static_cast<size_t>(group[cells[index].Attribute()]);
    grouped_[static_cast<size_t>(start[g]++)] = index;
  }
}

// Whether the grouped order's bytes after the prelude may stay under the budget, counted at their
// least: its glyphs and colour changes exactly (the latter built in the spare buffer to count
// them), its moves by their bound; the count stops once it reaches the budget.
bool TerminalOutput::GroupedMayBeShorter(const ScreenView& view, int present,
                                         std::optional<Position> cursor, size_t budget) {
  const int shownAttribute = attribute_;
  const int shownTarget = target_;
  const size_t shownLength = length_;
  target_ = 1;
  length_ = 0;
  attribute_ = present;
  size_t least = 0;
  for (int k = 0; k < changedCount_ && least + length_ < budget; ++k) {
    const int index = grouped_[static_cast<size_t>(k)];
    const Position at{index / kColumns + 1, index % kColumns + 1};
    const Cell cell = view.screen.At(at.row, at.column);
    least += static_cast<size_t>(LeastMoveLength(cursor, at, frontKnown_ && attribute_ >= 0));
    AppendAttribute(cell.Attribute());
    least += Cp437Glyph(cell.Glyph()).size();
    cursor = Position{at.row, at.column + 1};
  }
  const Position end = ClampToScreen(view.cursor);
  least += static_cast<size_t>(LeastMoveLength(cursor, end, frontKnown_ && attribute_ >= 0));
  least += length_;
  target_ = shownTarget;
  length_ = shownLength;
  attribute_ = shownAttribute;
  return least < budget;
}

// Draws the listed changed cells in their order, stopping once the bytes reach the limit; a run
// of blanks goes as one piece, so that it may be erased.
void TerminalOutput::AppendCells(const ScreenView& view,
                                 const std::array<uint16_t, kScreenCells>& cells, size_t limit) {
  for (int k = 0; k < changedCount_ && length_ < limit;) {
    const int index = cells[static_cast<size_t>(k)];
    const int run = EraseableRun(view, cells, k);
    if (run == 0) {
      AppendCell(view, index % kColumns + 1, index / kColumns + 1);
      ++k;
      continue;
    }
    k += run;
    const Position next = k < changedCount_ ? Position{cells[static_cast<size_t>(k)] / kColumns + 1,
                                                       cells[static_cast<size_t>(k)] % kColumns + 1}
                                            : ClampToScreen(view.cursor);
    AppendRun(view, index, run, next);
  }
}

// The length of the run of blanks in one attribute that starts at the listed cell `first` and
// goes on with the next listed cells side by side in its row; 0 when it is too short for ECH to
// pay. ECH (CSI n X) erases in the current colours only where the terminal's entry has bce (the
// host asks ErasesRuns); erased cells keep no blink, so blinking runs are drawn.
int TerminalOutput::EraseableRun(const ScreenView& view,
                                 const std::array<uint16_t, kScreenCells>& cells, int first) const {
  constexpr int kShortest = 5;  // "ESC [ 4 X" is 4 bytes: shorter runs are drawn
  if (!erasesRuns_) return 0;
  const int start = cells[static_cast<size_t>(first)];
  const Cell cell = view.screen.Cells()[static_cast<size_t>(start)];
  const uint8_t glyph = cell.Glyph();
  if ((glyph != ' ' && glyph != 0 && glyph != 255) || (cell.Attribute() & 0x80)) return 0;
  int count = 1;
  while (first + count < changedCount_ && start % kColumns + count < kColumns) {
    const int index = cells[static_cast<size_t>(first + count)];
    const Cell next = view.screen.Cells()[static_cast<size_t>(index)];
    const uint8_t nextGlyph = next.Glyph();
    if (index != start + count || next.Attribute() != cell.Attribute() ||
        (nextGlyph != ' ' && nextGlyph != 0 && nextGlyph != 255))
      break;
    ++count;
  }
  return count >= kShortest ? count : 0;
}

// Draws a run of blanks and moves on to the next cell to draw: the blanks, or ECH and a move from
// the run's start, whichever is shorter.
void TerminalOutput::AppendRun(const ScreenView& view, int index, int count, Position next) {
  const Position start{index / kColumns + 1, index % kColumns + 1};
  const Cell cell = view.screen.At(start.row, start.column);
  AppendMove(start, view);
  AppendAttribute(cell.Attribute());
  for (int k = 0; k < count; ++k)
    front_.At(start.row, start.column + k) = view.screen.At(start.row, start.column + k);
  const Position end{start.row, start.column + count};
  const auto moveFrom = [&](Position from) {
    if (from == next) return 0;
    const MoveContext context{.screen = view.screen,
                              .front = frontKnown_ ? &front_ : nullptr,
                              .attribute = attribute_,
                              .cursor = from};
    return CheapestMove(context, next).Length();
  };
  Piece erase;
  erase.Add("\x1b[");
  erase.AddNumber(count);
  erase.Add("X");
  if (erase.Length() + moveFrom(start) < count + moveFrom(end)) {
    Append(erase.Bytes());
    cursor_ = start;
    return;
  }
  for (int k = 0; k < count; ++k)
    Append(Cp437Glyph(view.screen.At(start.row, start.column + k).Glyph()));
  cursor_ = end;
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
  return {buffers_[target_].data(), length_};
}

std::string_view TerminalOutput::Pause() {
  length_ = 0;
  Append("\x1b[0m\x1b[?25h\x1b[?1049l");
  Forget();
  return {buffers_[target_].data(), length_};
}

std::string_view TerminalOutput::Leave(const ScreenView& last) {
  length_ = 0;
  Append("\x1b[0m\x1b[?25h\x1b[?1049l");
  attribute_ = -1;
  AppendFinalScreen(last);
  Forget();
  return {buffers_[target_].data(), length_};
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
  return {buffers_[target_].data(), length_};
}

void TerminalOutput::Append(std::string_view bytes) {
  const size_t n = std::min(bytes.size(), kCapacity - length_);
  if (n == 0) return;  // an empty view may hold no pointer
  std::memcpy(buffers_[target_].data() + length_, bytes.data(), n);
  length_ += n;
}

void TerminalOutput::AppendNumber(int number) {
  Piece piece;
  piece.AddNumber(number);
  Append(piece.Bytes());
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
