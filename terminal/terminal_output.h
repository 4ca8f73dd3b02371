#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/screen.h"

namespace kb {

// The order in which an update draws the changed cells: the shorter of the two, reading order,
// or attribute by attribute (the terminal's present one first, then as they first appear).
enum class DrawingOrder { kCheaper, kReading, kByColour };

// Builds the bytes that bring a VT terminal from what it shows to the console's screen. It keeps
// a copy of the cells the terminal shows (the front buffer) and sends only changed cells, colour
// changes only where the attribute changes and the shortest cursor moves. An update is built in
// reading order and, where the changed cells' attributes interleave, also attribute by attribute;
// the shorter is written. A run of blanks in one colour is erased with ECH where that and the
// move after it are shorter than drawing the blanks. Where a band of whole rows shows again
// shifted up or down, the update is also built with the terminal shifting that band first, and
// the shorter is written. Every result is a view of one of three
// preallocated buffers, valid until the next call; nothing is allocated on the way.
// What the environment says about the terminal's colours (null where a variable is unset).
struct ColourEnvironment {
  const char* term = nullptr;       // TERM
  const char* colorterm = nullptr;  // COLORTERM
  const char* sty = nullptr;        // STY: set inside GNU screen
  const char* tmux = nullptr;       // TMUX: set inside tmux
  // The variables of this process's environment.
  static ColourEnvironment FromEnvironment();
};

class TerminalOutput {
 public:
  // `erasesRuns`: whether runs of blanks may be erased with ECH (see EraseableRun).
  explicit TerminalOutput(bool trueColour, DrawingOrder order = DrawingOrder::kCheaper,
                          bool erasesRuns = true)
      : trueColour_(trueColour), erasesRuns_(erasesRuns), order_(order) {}

  // True when the COLORTERM value asks for 24-bit colour.
  static bool WantsTrueColour(const char* colorterm);
  // True when COLORTERM asks for 24-bit colour and the terminal is not GNU screen, which shows
  // 24-bit colour codes as its default colours: TERM screen* is GNU screen unless TMUX is set
  // and STY is not (tmux may use TERM screen* too and understands them).
  static bool WantsTrueColour(const ColourEnvironment& environment);

  // The bytes for the cells and cursor that differ from what the terminal shows.
  std::string_view Update(const ScreenView& view);
  // The bytes that clear the terminal and draw every cell anew.
  std::string_view Repaint(const ScreenView& view);
  // Forgets what the terminal shows, so that the next update draws everything.
  void Forget();
  // Tells the window's size (0, 0 when not known): only a window of exactly 80x25 may be cleared
  // or take new rows in the screen's colours, as nothing lies beyond the screen there.
  void SetWindowSize(int columns, int rows);

  // Erases the whole screen in the default colours, the cursor at the top left: written before
  // leaving the alternate screen, since terminals that ignore it (GNU screen with "altscreen
  // off") would otherwise keep the run's screen below the printed last one.
  static constexpr std::string_view kEraseBeforeLeaving = "\x1b[0m\x1b[H\x1b[2J";

  // Switches to the alternate screen and shows the cursor.
  std::string_view Enter();
  // Restores the terminal's colours, cursor and normal screen, printing nothing there.
  std::string_view Pause();
  // Restores the terminal's colours, cursor and normal screen, then prints rows 1 to the last
  // non-blank one of the screen there in its colours, so that they stay readable after the end.
  std::string_view Leave(const ScreenView& last);
  // A cleared window with the request to enlarge it to 80x25.
  std::string_view SizeNotice(int columns, int rows);

 private:
  static constexpr size_t kCapacity = 160 * 1024;
  static constexpr int kKept = 2;     // the buffer that keeps the first of two ways built
  static constexpr int kPrelude = 3;  // the target of the bytes that go before the cells

  // A band of whole rows (top to bottom) shifted by `rows`: up where positive, down where not.
  struct RowShift {
    int top = 0;
    int bottom = 0;
    int rows = 0;
  };
  // What the terminal shows and the state it draws in.
  struct Shown {
    Screen front;
    bool frontKnown = false;
    int attribute = -1;
    std::optional<Position> cursor;
  };

  template <typename First, typename Second>
  std::string_view Shorter(First first, Second second);
  std::string_view ClearInColour(const ScreenView& view);
  std::optional<RowShift> FindRowShift(const ScreenView& view) const;
  std::string_view AppendRowShift(const ScreenView& view, RowShift shift);
  std::optional<Cell> BlankComingIn() const;
  void ShiftFront(RowShift shift, const Screen& target, bool fillKnown);
  Shown State() const { return {front_, frontKnown_, attribute_, cursor_}; }
  void SetState(const Shown& shown);
  char* Out();
  size_t Capacity() const;
  std::string_view Draw(const ScreenView& view, std::string_view prelude);
  void CollectChangedCells(const ScreenView& view);
  void GroupChangedCells(const ScreenView& view, int present);
  bool GroupedMayBeShorter(const ScreenView& view, int present, std::optional<Position> cursor,
                           size_t budget);
  void AppendCells(const ScreenView& view, const std::array<uint16_t, kScreenCells>& cells,
                   size_t limit);
  void Append(std::string_view bytes);
  void AppendNumber(int number);
  void AppendMove(Position to, const ScreenView& view);
  void AppendAttribute(uint8_t attribute);
  void AppendColour(bool foreground, int colour);
  void AppendCell(const ScreenView& view, int column, int row);
  int EraseableRun(const ScreenView& view, const std::array<uint16_t, kScreenCells>& cells,
                   int first) const;
  void AppendRun(const ScreenView& view, int index, int count, Position next);
  void AppendCursor(const ScreenView& view);
  void AppendFinalScreen(const ScreenView& view);

  bool trueColour_;
  bool erasesRuns_;
  bool fitsWindow_ = false;  // the window is known to be exactly 80x25
  DrawingOrder order_;
  std::array<std::array<char, kCapacity>, 3> buffers_;
  std::array<char, 256> prelude_;
  int target_ = 0;  // the buffer the bytes go into
  size_t length_ = 0;
  // The changed cells of the update (indices into the screen) in reading order, the same cells
  // grouped by attribute, how many they are, and whether the grouped order differs from reading
  // order.
  std::array<uint16_t, kScreenCells> changed_;
  std::array<uint16_t, kScreenCells> grouped_;
  int changedCount_ = 0;
  bool groupingDiffers_ = false;
  Screen front_;
  bool frontKnown_ = false;
  int attribute_ = -1;  // the attribute the terminal draws with, -1 when unknown
  // The terminal's cursor: column 81 after a cell in column 80; nothing when not known.
  std::optional<Position> cursor_;
};

}  // namespace kb
