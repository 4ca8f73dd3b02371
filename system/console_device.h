#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace kb {

// One cell as the Windows console holds it: a UTF-16 character and the attribute word, whose low
// byte is laid out as the DOS attribute (foreground in bits 0-3, background in bits 4-7).
struct ConsoleCell {
  char16_t character = u' ';
  uint16_t attribute = 0x07;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// The console's input records, copied out of the system's own types so that code above system/
// can read them on every system. The numbers are the console's own (kernel32's ABI).
struct ConsoleKeyRecord {
  bool down = true;
  uint16_t repeat = 1;
  uint16_t virtualKey = 0;
  uint16_t scanCode = 0;
  char16_t character = 0;
  uint32_t controlState = 0;
};
// A mouse report: the cell (0-based, in the screen buffer), the buttons held, the kind.
struct ConsoleMouseRecord {
  int column = 0;
  int row = 0;
  uint32_t buttons = 0;  // the wheel's distance in the high word for wheel reports
  uint32_t controlState = 0;
  uint32_t flags = 0;
};
// The screen buffer took a new size.
struct ConsoleSizeRecord {
  int columns = 0;
  int rows = 0;
};
// Focus and menu records, which nothing here needs.
struct ConsoleOtherRecord {};
using ConsoleInputRecord =
    std::variant<ConsoleKeyRecord, ConsoleMouseRecord, ConsoleSizeRecord, ConsoleOtherRecord>;

// The bits of controlState, the mouse flags and buttons, and the virtual keys the hosts read.
namespace console_record {
inline constexpr uint32_t kRightAlt = 0x0001;
inline constexpr uint32_t kLeftAlt = 0x0002;
inline constexpr uint32_t kRightCtrl = 0x0004;
inline constexpr uint32_t kLeftCtrl = 0x0008;
inline constexpr uint32_t kShift = 0x0010;
inline constexpr uint32_t kEnhancedKey = 0x0100;

inline constexpr uint32_t kMouseMoved = 0x0001;
inline constexpr uint32_t kDoubleClick = 0x0002;
inline constexpr uint32_t kMouseWheeled = 0x0004;
inline constexpr uint32_t kMouseHorizontallyWheeled = 0x0008;
inline constexpr uint32_t kLeftButton = 0x0001;
inline constexpr uint32_t kRightButton = 0x0002;
inline constexpr uint32_t kMiddleButton = 0x0004;

inline constexpr uint16_t kVkTab = 0x09;
inline constexpr uint16_t kVkShift = 0x10;
inline constexpr uint16_t kVkControl = 0x11;
inline constexpr uint16_t kVkMenu = 0x12;  // Alt
inline constexpr uint16_t kVkPrior = 0x21;
inline constexpr uint16_t kVkNext = 0x22;
inline constexpr uint16_t kVkEnd = 0x23;
inline constexpr uint16_t kVkHome = 0x24;
inline constexpr uint16_t kVkLeft = 0x25;
inline constexpr uint16_t kVkUp = 0x26;
inline constexpr uint16_t kVkRight = 0x27;
inline constexpr uint16_t kVkDown = 0x28;
inline constexpr uint16_t kVkInsert = 0x2D;
inline constexpr uint16_t kVkDelete = 0x2E;
inline constexpr uint16_t kVkF1 = 0x70;
inline constexpr uint16_t kVkF12 = 0x7B;
}  // namespace console_record

// The last screen as a crash leaves it in the console: the cells of the run's screen, kept by
// the host after every update into the copy a crash does not read, then switched over to, so
// that a crash at any moment finds a whole screen.
class ConsoleFarewell {
 public:
  static constexpr int kMaxColumns = 80;
  static constexpr int kMaxRows = 25;
  // Keeps rows x columns cells (row by row; at most 80x25) as the last screen.
  void Keep(const ConsoleCell* cells, int columns, int rows);
  // The screen kept last, or nothing (rows 0) before the first; safe in a crash.
  const ConsoleCell* Cells(int& columns, int& rows) const;

 private:
  std::array<std::array<ConsoleCell, kMaxColumns * kMaxRows>, 2> screens_{};
  std::array<int, 2> columns_{};
  std::array<int, 2> rows_{};
  std::atomic<int> kept_{-1};
};

// The console window of a full-screen run on Windows: its own screen buffer while the run lasts
// (the one before it comes back at the end, as a terminal's alternate screen does), raw key and
// mouse input, Ctrl-C, Ctrl-Break and closing the window through the console's control handler,
// and a crash that gives everything back first. The state is process-wide, as the console is;
// only one run holds it at a time. Only the Windows build implements these.
namespace console_window {

enum class TakeOver {
  kTaken,
  kNoConsole,  // standard input or output is not a console (redirected)
  kRefused,    // the console would not take the run's modes or buffer; nothing was changed
};

// Takes the console over: saves its modes, code pages and cursor, makes a screen buffer of the
// window's size active, switches line input, echo and Ctrl-C processing off (window and, where
// asked, mouse input on), and puts the control handler and the crash handlers in place.
TakeOver Take(bool mouse);
// Gives everything back: the screen buffer before the run active again, its modes, code pages
// and cursor, the handlers of before. Safe to call twice.
void Give();

// The window's size in cells; the run's buffer is made to fit it exactly.
struct ConsoleSize {
  int columns = 0;
  int rows = 0;
};
ConsoleSize FitBufferToWindow();

// Writes a block of cells (row by row, `columns` a row) into the run's buffer at the 0-based
// cells top..bottom, left..right. False when the console refused.
bool Draw(const ConsoleCell* cells, int columns, int top, int left, int bottom, int right);
// Puts the cursor on a 0-based cell, shown or hidden.
void PlaceCursor(int row, int column, bool visible);
void Bell();

// Fills the whole buffer with blanks in the attribute.
void Clear(uint16_t attribute);

// What a wait for input found.
enum class InputWait {
  kRecords,  // input records wait
  kNothing,  // the time passed, or a control event came
  kLost,     // the console is gone
};
// Waits up to timeoutMs (-1: without end) for input records or a control event.
InputWait WaitForInput(int timeoutMs);
// Reads the waiting records, up to capacity, without blocking; the count.
size_t ReadInput(ConsoleInputRecord* records, size_t capacity);

// True once for every Ctrl-Break, and for every Ctrl-C sent as an event from outside, since the
// last call.
bool TakeInterrupt();
// The signal number a closed window, a logoff or a shutdown counts as (the hang-up, 1) once one
// came, else 0. The control handler holds the process open until it ends of its own accord.
int TerminatedBy();

// Names the farewell a crash writes (nullptr: none); it stays in use until Give.
void KeepFarewell(const ConsoleFarewell* farewell);

// After Give: prints rows of cells (`columns` a row) on the screen before the run, below its
// cursor, with their attributes, and leaves the cursor on the line after them.
void PrintCells(const ConsoleCell* cells, int columns, int rows);
// Writes a UTF-8 line to standard error: as text to a console, as the bytes to a file or pipe.
void WriteErrorLine(std::string_view utf8);

// Makes std::cout and std::cerr show their UTF-8 text (the usage, the reports) in a console as
// the characters meant, whatever its code page; to a file or pipe they write the bytes as they
// are. For the whole run of the program.
void UseUtf8Output();

}  // namespace console_window
}  // namespace kb
