#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/event.h"
#include "console/host.h"
#include "console/screen.h"

namespace kb {

// The DOS colour text screen in memory: cells, cursor, current attribute and keyboard.
class Console {
 public:
  explicit Console(Host& host);

  void ClearScreen();
  void ClearToLineEnd();
  // Moves the cursor; a position outside the 80x25 screen is ignored whole. Column first, as in
  // the DOS calls the dialogue and the renderer make; so are CursorColumn/CursorRow and the
  // (column, row) CharAt/AttributeAt. Everything else takes a Position (row, column).
  void MoveCursor(uint8_t column, uint8_t row) {
    if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
    column_ = column;
    row_ = row;
  }
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  Position Cursor() const { return {row_, column_}; }

  void PutChar(uint8_t byte) {
    CheckBreak();
    Emit(byte);
  }
  void PutText(std::string_view text);
  void PutLine(std::string_view text);
  // Puts one byte with the right edge moved to column 81, so that column 80 does not wrap.
  void PutCharAtRightEdge(uint8_t byte);

  uint8_t CurrentAttribute() const { return attribute_; }
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
  void SetForeground(uint8_t colour);
  void SetBackground(uint8_t colour);
  void HighIntensity() { attribute_ |= 0x08; }
  void LowIntensity() { attribute_ &= 0xF7; }

  // Shows the screen and waits for the next event; a pending Ctrl-Break is acted on first.
  // With a time-out in milliseconds, TimeUp when it passed without another event.
  Event WaitEvent(std::optional<int64_t> timeoutMs = std::nullopt);
  // Brings the host's screen up to date without waiting.
  void Present();
  // The visible screen and cursor, as the host shows them; valid until the next call.
  ScreenView View() const;

  // Raw cell access: the whole cell memory, and single cells of the visible screen, with no
  // cursor, attribute or control byte involved.
  void CopyCellsTo(CellMemory& memory) const;
  void CopyCellsFrom(const CellMemory& memory);
  // Sets one visible cell; a position outside the 80x25 screen is left alone.
  void SetCell(Position p, Cell cell) {
    if (p.row >= 1 && p.row <= kRows && p.column >= 1 && p.column <= kColumns)
      Visible(p.row, p.column) = cell;
  }
  // The glyph and the attribute of one visible cell.
  uint8_t CharAt(Position p) const { return Visible(p.row, p.column).Glyph(); }
  uint8_t AttributeAt(Position p) const { return Visible(p.row, p.column).Attribute(); }
  uint8_t CharAt(int column, int row) const { return CharAt({row, column}); }
  uint8_t AttributeAt(int column, int row) const { return AttributeAt({row, column}); }

  // Puts bytes that are none of BEL, BS, LF and CR exactly as PutChar on each in turn would
  // (wrapping and scrolling alike), with one break check for the whole run.
  void PutTextRun(const uint8_t* bytes, size_t count) {
    CheckBreak();
    PutTextRunUnchecked(bytes, count);
  }
  // The same without the break check, for callers that call CheckBreakNow often enough.
  void PutTextRunUnchecked(const uint8_t* bytes, size_t count);
  // True for a run of 1 to kShortRun bytes that ends before the last column of the cursor's row.
  bool IsShortRun(size_t count) const {
    return count - 1 < kShortRun && column_ + static_cast<int>(count) <= kColumns;
  }
  // Puts a short run (see IsShortRun) as PutTextRun does, without the break check.
  void PutShortRunUnchecked(const uint8_t* bytes, size_t count) {
    FillFewCells(&Visible(row_, column_), bytes, count, attribute_);
    column_ += static_cast<int>(count);
  }
  // Puts one of BEL, BS, LF and CR as PutChar does, without the break check.
  void PutControlUnchecked(uint8_t byte) {
    if (byte == 13)
      column_ = 1;
    else if (byte == 10 && row_ < kRows)
      ++row_;
    else
      EmitControl(byte);
  }
  // Acts on a pending Ctrl-Break now: the break check the Unchecked puts leave out.
  void CheckBreakNow() { CheckBreak(); }

  // What happens on Ctrl-Break after "^C" is shown; it must end the run (throw ProgramExit).
  void SetBreakAction(std::function<void()> action) { breakAction_ = std::move(action); }
  // Whether a Ctrl-Break puts "^C" and a line break at the cursor first (it does by default).
  void SetBreakMark(bool shown) { breakMark_ = shown; }
  // Whether a Ctrl-Break, instead of ending the run, only drops typed keys and makes the next
  // key read give Ctrl-C (byte 3), for a program that asks what the break means.
  void SetBreakAsCtrlC(bool on) { breakAsCtrlC_ = on; }
  // True while the event WaitEvent gave last is the Ctrl-C of a Ctrl-Break (not a typed one),
  // until the next WaitEvent or TakeBreakAsked: a dialogue leaves on it as on Esc.
  bool BreakAsked() const { return breakAsked_; }
  // BreakAsked, and forgets it: for the program's own loop, which asks what the break means.
  bool TakeBreakAsked() { return std::exchange(breakAsked_, false); }

 private:
  static constexpr int kBehindCells = static_cast<int>(CellMemory{}.behind.size());
  // Where screen row 1-25 lies in the ring of rows.
  int RingRow(int row) const {
    const int ring = topRow_ + row;
    return ring > kRows ? ring - kRows : ring;
  }
  Cell& Visible(int row, int column) { return ring_.At(RingRow(row), column); }
  Cell Visible(int row, int column) const { return ring_.At(RingRow(row), column); }
  // The cell at a cursor position; column 81 is where the memory continues behind the row.
  Cell& CellAtCursor(int column, int row) {
    if (column <= kColumns) return Visible(row, column);
    if (row < kRows) return Visible(row + 1, 1);
    return behind_[0];
  }
  // Copies the screen rows in their order from the top.
  void CopyScreenRows(Screen& out) const;
  // Acts on a pending Ctrl-Break before a key read or an output.
  void CheckBreak() {
    if (host_.TakeBreak()) OnBreak();
  }
  // Keeps a Ctrl-Break for the next key read, or ends the run through ActOnBreak.
  void OnBreak();
  [[noreturn]] void ActOnBreak();
  Event GiveBreakKey();
  // Handles one output byte: a character at the cursor, or one of BEL, BS, LF and CR.
  void Emit(uint8_t byte) {
    if (byte > 13 || (byte != 7 && byte != 8 && byte != 10 && byte != 13))
      PutCell(byte);
    else
      EmitControl(byte);
  }
  // Puts a character at the cursor in the current attribute and advances, wrapping at the edge.
  void PutCell(uint8_t byte) {
    CellAtCursor(column_, row_) = Cell(byte, attribute_);
    if (++column_ > rightEdge_) {
      column_ = 1;
      LineFeed();
    }
  }
  void EmitControl(uint8_t byte);
  // The longest run IsShortRun takes.
  static constexpr size_t kShortRun = 16;
  static void FillFewCells(Cell* cells, const uint8_t* glyphs, size_t count, uint8_t attribute);
  // For the fast text runs: a run that reaches the end of its row.
  void PutTextRunOverRows(const uint8_t* bytes, size_t count);
  void LineFeed();
  void ScrollUp();

  Host& host_;
  // The visible screen as a ring of rows, so that scrolling moves no cells: ring row
  // topRow_ + 1 is shown as row 1.
  Screen ring_;
  std::array<Cell, kBehindCells> behind_;  // the memory behind the screen
  int topRow_ = 0;
  mutable Screen shown_;  // the screen in order, for View
  int column_ = 1;
  int row_ = 1;
  int rightEdge_ = kColumns;
  uint8_t attribute_ = 0x07;
  std::function<void()> breakAction_;
  bool breakMark_ = true;
  bool breakAsCtrlC_ = false;
  bool breakKeyDue_ = false;  // a kept Ctrl-Break: the next key read gives Ctrl-C
  bool breakAsked_ = false;   // the last event given was that Ctrl-C
};

// While it lives, a Ctrl-Break arrives as Ctrl-C (byte 3) without "^C": for programs that take
// Ctrl-C as a key of their own.
class BreakAsCtrlC {
 public:
  explicit BreakAsCtrlC(Console& console) : console_(console) {
    console_.SetBreakMark(false);
    console_.SetBreakAsCtrlC(true);
  }
  ~BreakAsCtrlC() {
    console_.TakeBreakAsked();
    console_.SetBreakAsCtrlC(false);
  }
  BreakAsCtrlC(const BreakAsCtrlC&) = delete;
  BreakAsCtrlC& operator=(const BreakAsCtrlC&) = delete;

 private:
  Console& console_;
};

#if defined(__SSE2__)
// Writes 1 to 16 cells from glyph bytes in one attribute with two stores that overlap where
// count is less than twice their size: the first and the last 8 or 4 cells, or the first, middle
// and last one below 4.
inline void Console::FillFewCells(Cell* cells, const uint8_t* glyphs, size_t count,
                                  uint8_t attribute) {
  if (count < 4) {
    cells[0] = Cell(glyphs[0], attribute);
    cells[count / 2] = Cell(glyphs[count / 2], attribute);
    cells[count - 1] = Cell(glyphs[count - 1], attribute);
    return;
  }
  // The attribute in each of the low 8 bytes, which are all the unpacking below takes.
  const uint64_t repeated = attribute * uint64_t{0x0101010101010101};
  const __m128i attributes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&repeated));
  if (count >= 8) {
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(glyphs));
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(glyphs + count - 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), _mm_unpacklo_epi8(first, attributes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + count - 8),
                     _mm_unpacklo_epi8(last, attributes));
    return;
  }
  uint32_t first;
  uint32_t last;
  std::memcpy(&first, glyphs, sizeof first);
  std::memcpy(&last, glyphs + count - 4, sizeof last);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(cells),
                   _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(first)), attributes));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(cells + count - 4),
                   _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(last)), attributes));
}
#else
// Writes 1 to 16 cells from glyph bytes in one attribute.
inline void Console::FillFewCells(Cell* cells, const uint8_t* glyphs, size_t count,
                                  uint8_t attribute) {
  for (size_t i = 0; i < count; ++i) cells[i] = Cell(glyphs[i], attribute);
}
#endif

}  // namespace kb
