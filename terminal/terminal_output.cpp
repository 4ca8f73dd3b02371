#include "terminal/terminal_output.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "base/cp437.h"
#include "console/colours.h"
#include "console/size_notice.h"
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

ColourEnvironment ColourEnvironment::FromEnvironment() {
  return {getenv("TERM"), getenv("COLORTERM"), getenv("STY"), getenv("TMUX")};
}

bool TerminalOutput::WantsTrueColour(const ColourEnvironment& environment) {
  if (!WantsTrueColour(environment.colorterm)) return false;
  const std::string_view term = environment.term == nullptr ? "" : environment.term;
  if (!term.starts_with("screen")) return true;
  // GNU screen passes STY on; TERM screen* without either (over ssh, say) may be it as well.
  const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
  return set(environment.tmux) && !set(environment.sty);
}

std::string_view TerminalOutput::Update(const ScreenView& view) {
  const std::optional<RowShift> shift = frontKnown_ ? FindRowShift(view) : std::nullopt;
  if (!shift) return Draw(view, {});
  return Shorter([&] { return Draw(view, {}); },
                 [&] { return Draw(view, AppendRowShift(view, *shift)); });
}

std::string_view TerminalOutput::Repaint(const ScreenView& view) {
  const auto cleared = [&] {
    Forget();
    return Draw(view, "\x1b[0m\x1b[2J");
  };
  if (!fitsWindow_ || !erasesRuns_) return cleared();
  return Shorter(cleared, [&] { return Draw(view, ClearInColour(view)); });
}

void TerminalOutput::SetWindowSize(int columns, int rows) {
  fitsWindow_ = columns == kColumns && rows == kRows;
}

// Builds the bytes both ways from the same state and keeps the shorter (the first on a tie) and
// the state after it; the first is kept aside while the second is built.
template <typename First, typename Second>
std::string_view TerminalOutput::Shorter(First first, Second second) {
  const Shown before = State();
  const std::string_view firstBytes = first();
  std::memcpy(buffers_[kKept].data(), firstBytes.data(), firstBytes.size());
  const Shown afterFirst = State();
  SetState(before);
  const std::string_view secondBytes = second();
  if (secondBytes.size() < firstBytes.size()) return secondBytes;
  SetState(afterFirst);
  return {buffers_[kKept].data(), firstBytes.size()};
}

// Takes what the terminal shows and its state as they were at another point.
void TerminalOutput::SetState(const Shown& shown) {
  front_ = shown.front;
  frontKnown_ = shown.frontKnown;
  attribute_ = shown.attribute;
  cursor_ = shown.cursor;
}

// The bytes that clear the terminal in the colours of the screen's most common blank cell (bce
// erases in the present colours), and the front buffer as they leave it.
std::string_view TerminalOutput::ClearInColour(const ScreenView& view) {
  std::array<int, 0x80> count{};
  for (const Cell cell : view.screen.Cells())
    if (cell.Glyph() == ' ' && cell.Attribute() < 0x80) ++count[cell.Attribute()];
  const auto most =
      static_cast<uint8_t>(std::max_element(count.begin(), count.end()) - count.begin());
  Forget();
  target_ = kPrelude;
  length_ = 0;
  AppendAttribute(most);
  Append("\x1b[2J");
  front_.Fill(Cell(' ', most));
  frontKnown_ = true;
  return {prelude_.data(), length_};
}

namespace {

// How many of the 80 cells of row `a` of one screen differ from those of row `b` of another.
int DifferingCells(const Screen& first, int a, const Screen& second, int b) {
  int count = 0;
  for (int column = 1; column <= kColumns; ++column)
    count += first.At(a, column) != second.At(b, column);
  return count;
}

}  // namespace

// The band of rows whose shift spares the most cells to draw: for each shift of 1-24 rows up or
// down and each band, the changed cells that the rows shifted into it no longer differ in, less
// the cells that differ once the rows come in blank. Nothing when no band spares enough
// to pay for the shift; the update built with it is kept only where it is shorter.
std::optional<TerminalOutput::RowShift> TerminalOutput::FindRowShift(const ScreenView& view) const {
  constexpr int kLeastGain = 8;
  // Per row, the cells that differ now and those that differ from the blanks coming in.
  std::array<int, kRows + 1> changed{};
  std::array<int, kRows + 1> unlikeBlank{};
  const std::optional<Cell> blank = BlankComingIn();
  for (int row = 1; row <= kRows; ++row) {
    changed[static_cast<size_t>(row)] = DifferingCells(view.screen, row, front_, row);
    for (int column = 1; column <= kColumns; ++column)
      unlikeBlank[static_cast<size_t>(row)] += view.screen.At(row, column) != blank;
  }
  // No band spares more cells than have changed.
  if (std::accumulate(changed.begin(), changed.end(), 0) <= kLeastGain) return std::nullopt;
  std::optional<RowShift> best;
  int bestGain = kLeastGain;
  for (int rows = 1; rows < kRows; ++rows) {
    for (const int direction : {1, -1}) {
      // The rows that may show a row shifted into place, and the gain of each, summed up.
      const int first = direction > 0 ? 1 : 1 + rows;
      const int last = direction > 0 ? kRows - rows : kRows;
      std::array<int, kRows + 1> gains{};
      for (int row = first; row <= last; ++row)
        gains[static_cast<size_t>(row)] =
            gains[static_cast<size_t>(row - 1)] + changed[static_cast<size_t>(row)] -
            DifferingCells(view.screen, row, front_, row + direction * rows);
      for (int top = first; top <= last; ++top)
        for (int bottom = top; bottom <= last; ++bottom) {
          int gain = gains[static_cast<size_t>(bottom)] - gains[static_cast<size_t>(top - 1)];
          // The rows that come in blank: below the rows kept when they move up, else above.
          const int blankTop = direction > 0 ? bottom + 1 : top - rows;
          for (int row = blankTop; row < blankTop + rows; ++row)
            gain += changed[static_cast<size_t>(row)] - unlikeBlank[static_cast<size_t>(row)];
          if (gain <= bestGain) continue;
          bestGain = gain;
          best = direction > 0 ? RowShift{top, bottom + rows, rows}
                               : RowShift{top - rows, bottom, -rows};
        }
    }
  }
  return best;
}

// Shifts the band on the terminal and in the front buffer; the bytes go before the cells. No
// scroll region (DECSTBM), which homes the cursor and would stay set if the program stopped in
// between: lines deleted at one end of the band and inserted at the other (DL and IL, in every
// xterm-compatible terminal, tmux, screen and the Linux console) bound the shift alike; where the
// window is exactly 80x25 and the band ends in row 25, one of them does. The lines inserted take
// the present background where bce holds and nothing lies beyond the screen; else the colours
// are reset first, so that the window beyond the screen keeps its own, and the new rows count as
// unknown. IL and DL put the cursor in column 1 on some terminals (VT510, xterm) and leave it on
// others (Linux, libvterm): a CR after them makes it known.
std::string_view TerminalOutput::AppendRowShift(const ScreenView& view, RowShift shift) {
  target_ = kPrelude;
  length_ = 0;
  const int rows = std::abs(shift.rows);
  const bool fillKnown = BlankComingIn().has_value();
  if (!fillKnown) {
    Append("\x1b[0m");
    attribute_ = -1;
  }
  // Up: delete at the top, insert below the rows kept; down: delete at the bottom, insert on top.
  const bool oneOperation = fitsWindow_ && shift.bottom == kRows;
  struct Operation {
    int row;
    char final;
  };
  std::array<Operation, 2> operations{};
  int count = 0;
  if (shift.rows > 0) {
    operations[static_cast<size_t>(count++)] = {shift.top, 'M'};
    if (!oneOperation) operations[static_cast<size_t>(count++)] = {shift.bottom - rows + 1, 'L'};
  } else {
    if (!oneOperation) operations[static_cast<size_t>(count++)] = {shift.bottom - rows + 1, 'M'};
    operations[static_cast<size_t>(count++)] = {shift.top, 'L'};
  }
  const int column = cursor_ && cursor_->column <= kColumns ? cursor_->column : 1;
  AppendMove({operations[0].row, column}, view);
  for (int k = 0; k < count; ++k) {
    const Operation& operation = operations[static_cast<size_t>(k)];
    if (k > 0) Append(RowMove(operation.row - operations[0].row).Bytes());
    Piece bytes;
    bytes.AddCsi(rows, operation.final);
    Append(bytes.Bytes());
  }
  Append("\r");
  cursor_ = Position{operations[static_cast<size_t>(count - 1)].row, 1};
  ShiftFront(shift, view.screen, fillKnown);
  return {prelude_.data(), length_};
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

// The cell that lines inserted show: a blank in the present colours without blink where bce holds
// and nothing lies beyond the screen; nothing where that is not known.
std::optional<Cell> TerminalOutput::BlankComingIn() const {
  if (!fitsWindow_ || !erasesRuns_ || attribute_ < 0) return std::nullopt;
  return Cell(' ', static_cast<uint8_t>(attribute_ & 0x7F));
}

// Shifts the band's rows in the front buffer; the rows coming in show blanks in the present
// colours (without blink) where those are known, else a cell unlike the one to show, so that it
// is drawn.
void TerminalOutput::ShiftFront(RowShift shift, const Screen& target, bool fillKnown) {
  const int rows = std::abs(shift.rows);
  const auto copyRow = [&](int to, int from) {
    std::memmove(&front_.At(to, 1), &front_.At(from, 1), kColumns * sizeof(Cell));
  };
  if (shift.rows > 0)
    for (int row = shift.top; row <= shift.bottom - rows; ++row) copyRow(row, row + rows);
  else
    for (int row = shift.bottom; row >= shift.top + rows; --row) copyRow(row, row - rows);
  const int blankTop = shift.rows > 0 ? shift.bottom - rows + 1 : shift.top;
  for (int row = blankTop; row < blankTop + rows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const Cell wanted = target.At(row, column);
      front_.At(row, column) =
          fillKnown ? *BlankComingIn() : Cell(wanted.Glyph() ^ 1, wanted.Attribute());
    }
}

void TerminalOutput::Forget() {
  frontKnown_ = false;
  attribute_ = -1;
  cursor_.reset();
}

std::string_view TerminalOutput::Enter() {
  target_ = 0;
  length_ = 0;
  Forget();
  Append("\x1b[?1049h\x1b[?25h");
  return {buffers_[target_].data(), length_};
}

std::string_view TerminalOutput::Pause() {
  target_ = 0;
  length_ = 0;
  Append("\x1b[0m\x1b[?25h\x1b[?1049l");
  Forget();
  return {buffers_[target_].data(), length_};
}

std::string_view TerminalOutput::Leave(const ScreenView& last) {
  target_ = 0;
  length_ = 0;
  Append("\x1b[0m\x1b[?25h\x1b[?1049l");
  attribute_ = -1;
  AppendFinalScreen(last);
  Forget();
  return {buffers_[target_].data(), length_};
}

std::string_view TerminalOutput::SizeNotice(int columns, int rows) {
  target_ = 0;
  length_ = 0;
  Forget();
  Append("\x1b[0m\x1b[2J\x1b[H");
  const kb::SizeNotice notice(columns, rows);
  for (int line = 0; line < notice.LineCount(); ++line) {
    if (line > 0) Append("\r\n");
    Append(notice.Line(line));
  }
  return {buffers_[target_].data(), length_};
}

// Where the bytes go: one of the buffers, or the prelude's.
char* TerminalOutput::Out() {
  return target_ == kPrelude ? prelude_.data() : buffers_[static_cast<size_t>(target_)].data();
}

// How many bytes the present target holds.
size_t TerminalOutput::Capacity() const {
  return target_ == kPrelude ? prelude_.size() : kCapacity;
}

void TerminalOutput::Append(std::string_view bytes) {
  const size_t n = std::min(bytes.size(), Capacity() - length_);
  if (n == 0) return;  // an empty view may hold no pointer
  std::memcpy(Out() + length_, bytes.data(), n);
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
