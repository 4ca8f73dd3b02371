#include "system/console_device.h"

#include <windows.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

namespace kb {

static_assert(console_record::kRightAlt == RIGHT_ALT_PRESSED);
static_assert(console_record::kLeftAlt == LEFT_ALT_PRESSED);
static_assert(console_record::kRightCtrl == RIGHT_CTRL_PRESSED);
static_assert(console_record::kLeftCtrl == LEFT_CTRL_PRESSED);
static_assert(console_record::kShift == SHIFT_PRESSED);
static_assert(console_record::kEnhancedKey == ENHANCED_KEY);
static_assert(console_record::kMouseMoved == MOUSE_MOVED);
static_assert(console_record::kDoubleClick == DOUBLE_CLICK);
static_assert(console_record::kMouseWheeled == MOUSE_WHEELED);
static_assert(console_record::kMouseHorizontallyWheeled == MOUSE_HWHEELED);
static_assert(console_record::kLeftButton == FROM_LEFT_1ST_BUTTON_PRESSED);
static_assert(console_record::kRightButton == RIGHTMOST_BUTTON_PRESSED);
static_assert(console_record::kMiddleButton == FROM_LEFT_2ND_BUTTON_PRESSED);
static_assert(console_record::kVkTab == VK_TAB && console_record::kVkMenu == VK_MENU);
static_assert(console_record::kVkPrior == VK_PRIOR && console_record::kVkDelete == VK_DELETE);
static_assert(console_record::kVkF1 == VK_F1 && console_record::kVkF12 == VK_F12);

void ConsoleFarewell::Keep(const ConsoleCell* cells, int columns, int rows) {
  const int next = kept_.load() == 0 ? 1 : 0;
  columns = std::clamp(columns, 0, kMaxColumns);
  rows = std::clamp(rows, 0, kMaxRows);
  std::copy_n(cells, columns * rows, screens_[next].data());
  columns_[next] = columns;
  rows_[next] = rows;
  kept_.store(next);
}

const ConsoleCell* ConsoleFarewell::Cells(int& columns, int& rows) const {
  const int kept = kept_.load();
  if (kept < 0) {
    columns = rows = 0;
    return nullptr;
  }
  columns = columns_[kept];
  rows = rows_[kept];
  return screens_[kept].data();
}

namespace console_window {
namespace {

// What the run changed and must give back, and what the control handler shares with the host.
// The handler runs on a thread of its own: it only sets the atomics and the wake event.
struct ConsoleState {
  std::atomic<bool> taken{false};
  std::atomic<bool> givenBack{true};  // the console before the run is in place again
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE before = INVALID_HANDLE_VALUE;  // the screen buffer before the run, kept open after it
  HANDLE run = INVALID_HANDLE_VALUE;     // the run's own screen buffer
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
  CONSOLE_CURSOR_INFO cursor{25, TRUE};
  HANDLE wake = nullptr;
  std::atomic<int> interrupts{0};
  std::atomic<int> terminatedBy{0};
  std::atomic<const ConsoleFarewell*> farewell{nullptr};
  LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
  void (*previousAbort)(int) = SIG_DFL;
};

ConsoleState state;

constexpr int kHangUp = 1;  // the signal number a closed window counts as, as on POSIX systems

// Ctrl-C sent from outside and Ctrl-Break wake the key wait; closing the window, logging off
// and shutting down end the run as a hang-up does. The process is held open meanwhile: when the
// handler returned, the system would end it at once, before unsaved edits are kept.
BOOL WINAPI OnControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      ++state.interrupts;
      SetEvent(state.wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      int none = 0;
      state.terminatedBy.compare_exchange_strong(none, kHangUp);
      SetEvent(state.wake);
      Sleep(INFINITE);  // ended by the program's own exit, or by the system's time limit
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Gives the modes, code pages, cursor and screen buffer of before back; once only.
void GiveConsoleBack() {
  if (state.givenBack.exchange(true)) return;
  SetConsoleActiveScreenBuffer(state.before);
  SetConsoleMode(state.input, state.inputMode);
  SetConsoleMode(state.before, state.outputMode);
  SetConsoleCursorInfo(state.before, &state.cursor);
  if (state.inputCodePage != 0) SetConsoleCP(state.inputCodePage);
  if (state.outputCodePage != 0) SetConsoleOutputCP(state.outputCodePage);
}

// Gives the console back after a crash and prints the last screen kept, as the normal end does.
void RestoreAfterCrash() {
  if (state.givenBack.load()) return;
  GiveConsoleBack();
  if (const ConsoleFarewell* farewell = state.farewell.load()) {
    int columns = 0;
    int rows = 0;
    if (const ConsoleCell* cells = farewell->Cells(columns, rows)) PrintCells(cells, columns, rows);
  }
}

// A crash the filter of before does not handle ends the process here, with the exception's code:
// handed on, a debugger (wine starts one) would write its report over the last screen printed.
LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  RestoreAfterCrash();
  const LONG previous =
      state.previousFilter != nullptr ? state.previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
  return previous == EXCEPTION_CONTINUE_SEARCH ? EXCEPTION_EXECUTE_HANDLER : previous;
}

// abort() (a failed assertion, std::terminate) raises SIGABRT: the console first, then the
// handler of before.
void OnAbort(int signo) {
  RestoreAfterCrash();
  std::signal(signo, state.previousAbort);
  std::raise(signo);
}

// The size of a screen buffer's window in cells.
ConsoleSize WindowOf(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return {};
  return {info.srWindow.Right - info.srWindow.Left + 1,
          info.srWindow.Bottom - info.srWindow.Top + 1};
}

// Makes a buffer exactly as large as its window, with the window at its top left. Nothing is
// changed when it fits already: every change makes the console report a new size.
void FitBuffer(HANDLE buffer, ConsoleSize size) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (size.columns <= 0 || size.rows <= 0 || !GetConsoleScreenBufferInfo(buffer, &info)) return;
  if (info.dwSize.X == size.columns && info.dwSize.Y == size.rows && info.srWindow.Left == 0 &&
      info.srWindow.Top == 0)
    return;
  const SMALL_RECT window{0, 0, static_cast<SHORT>(size.columns - 1),
                          static_cast<SHORT>(size.rows - 1)};
  SetConsoleWindowInfo(buffer, TRUE, &window);
  SetConsoleScreenBufferSize(
      buffer, COORD{static_cast<SHORT>(size.columns), static_cast<SHORT>(size.rows)});
}

ConsoleInputRecord Copied(const INPUT_RECORD& record) {
  switch (record.EventType) {
    case KEY_EVENT: {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      return ConsoleKeyRecord{key.bKeyDown != FALSE,
                              key.wRepeatCount,
                              key.wVirtualKeyCode,
                              key.wVirtualScanCode,
                              static_cast<char16_t>(key.uChar.UnicodeChar),
                              key.dwControlKeyState};
    }
    case MOUSE_EVENT: {
      const MOUSE_EVENT_RECORD& mouse = record.Event.MouseEvent;
      return ConsoleMouseRecord{mouse.dwMousePosition.X, mouse.dwMousePosition.Y,
                                mouse.dwButtonState, mouse.dwControlKeyState, mouse.dwEventFlags};
    }
    case WINDOW_BUFFER_SIZE_EVENT:
      return ConsoleSizeRecord{record.Event.WindowBufferSizeEvent.dwSize.X,
                               record.Event.WindowBufferSizeEvent.dwSize.Y};
    default:
      return ConsoleOtherRecord{};
  }
}

// UTF-8 text to a console as its characters, in the console's wide calls: the C runtime's own
// writing would show each byte in the console's code page (and does so under wine even where that
// is UTF-8). Whole lines are written, and what is left when the stream is flushed.
class ConsoleText : public std::streambuf {
 public:
  explicit ConsoleText(DWORD which) : handle_(GetStdHandle(which)) {}
  bool IsConsole() const {
    DWORD mode = 0;
    return GetConsoleMode(handle_, &mode) != FALSE;
  }

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    pending_.push_back(static_cast<char>(c));
    if (c == '\n') sync();
    return c;
  }
  int sync() override {
    if (pending_.empty()) return 0;
    const int length = static_cast<int>(pending_.size());
    const int count = MultiByteToWideChar(CP_UTF8, 0, pending_.data(), length, nullptr, 0);
    std::wstring text(static_cast<size_t>(count), L' ');
    MultiByteToWideChar(CP_UTF8, 0, pending_.data(), length, text.data(), count);
    DWORD written = 0;
    WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    pending_.clear();
    return 0;
  }

 private:
  HANDLE handle_;
  std::string pending_;
};

// The Windows cell of a console cell.
CHAR_INFO CharInfo(ConsoleCell cell) {
  CHAR_INFO out{};
  out.Char.UnicodeChar = static_cast<WCHAR>(cell.character);
  out.Attributes = cell.attribute;
  return out;
}

}  // namespace

TakeOver Take(bool mouse) {
  if (state.taken.load()) return TakeOver::kRefused;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  if (!GetConsoleMode(input, &inputMode) || !GetConsoleMode(output, &outputMode))
    return TakeOver::kNoConsole;
  // The buffer shown now, by a handle of its own: wine's standard output follows whichever
  // buffer is active, and would not lead back to this one.
  const HANDLE before =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (before == INVALID_HANDLE_VALUE) return TakeOver::kRefused;
  const HANDLE run =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (run == INVALID_HANDLE_VALUE) {
    CloseHandle(before);
    return TakeOver::kRefused;
  }
  const HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // Line input, echo and Ctrl-C processing off; quick edit (selecting with the mouse) off only
  // where the program reads the mouse itself.
  DWORD rawMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;
  rawMode |= mouse ? ENABLE_MOUSE_INPUT : inputMode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE);
  if (wake == nullptr || !SetConsoleMode(input, rawMode)) {
    if (wake != nullptr) CloseHandle(wake);
    CloseHandle(run);
    CloseHandle(before);
    SetConsoleMode(input, inputMode);
    return TakeOver::kRefused;
  }
  if (state.before != INVALID_HANDLE_VALUE) CloseHandle(state.before);
  state.input = input;
  state.before = before;
  state.run = run;
  state.inputMode = inputMode;
  state.outputMode = outputMode;
  state.inputCodePage = GetConsoleCP();
  state.outputCodePage = GetConsoleOutputCP();
  if (!GetConsoleCursorInfo(before, &state.cursor)) state.cursor = {25, TRUE};
  state.wake = wake;
  state.interrupts = 0;
  state.terminatedBy = 0;
  SetConsoleMode(run, ENABLE_PROCESSED_OUTPUT);
  FitBuffer(run, WindowOf(before));
  SetConsoleActiveScreenBuffer(run);
  state.givenBack = false;
  state.taken = true;
  SetConsoleCtrlHandler(OnControl, TRUE);
  state.previousFilter = SetUnhandledExceptionFilter(OnCrash);
  state.previousAbort = std::signal(SIGABRT, OnAbort);
  if (state.previousAbort == SIG_ERR) state.previousAbort = SIG_DFL;
  return TakeOver::kTaken;
}

void Give() {
  if (!state.taken.exchange(false)) return;
  state.farewell = nullptr;
  GiveConsoleBack();
  // A handler holding the process open for a closed window holds the handlers' lock too: it is
  // left in place then (the process ends soon after).
  if (state.terminatedBy.load() == 0) SetConsoleCtrlHandler(OnControl, FALSE);
  SetUnhandledExceptionFilter(state.previousFilter);
  std::signal(SIGABRT, state.previousAbort);
  CloseHandle(state.run);
  CloseHandle(state.wake);
  state.run = INVALID_HANDLE_VALUE;
  state.wake = nullptr;
}

ConsoleSize FitBufferToWindow() {
  const ConsoleSize size = WindowOf(state.run);
  FitBuffer(state.run, size);
  return size;
}

bool Draw(const ConsoleCell* cells, int columns, int top, int left, int bottom, int right) {
  constexpr int kMaxCells = ConsoleFarewell::kMaxColumns * ConsoleFarewell::kMaxRows;
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  if (width <= 0 || height <= 0 || width > columns || width * height > kMaxCells) return false;
  CHAR_INFO block[kMaxCells];
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      block[row * width + column] = CharInfo(cells[row * columns + column]);
  SMALL_RECT region{static_cast<SHORT>(left), static_cast<SHORT>(top), static_cast<SHORT>(right),
                    static_cast<SHORT>(bottom)};
  return WriteConsoleOutputW(state.run, block,
                             COORD{static_cast<SHORT>(width), static_cast<SHORT>(height)},
                             COORD{0, 0}, &region) != FALSE;
}

void Clear(uint16_t attribute) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(state.run, &info)) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD written = 0;
  FillConsoleOutputCharacterW(state.run, L' ', cells, COORD{0, 0}, &written);
  FillConsoleOutputAttribute(state.run, attribute, cells, COORD{0, 0}, &written);
}

void PlaceCursor(int row, int column, bool visible) {
  SetConsoleCursorPosition(state.run, COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)});
  const CONSOLE_CURSOR_INFO cursor{state.cursor.dwSize != 0 ? state.cursor.dwSize : 25,
                                   visible ? TRUE : FALSE};
  SetConsoleCursorInfo(state.run, &cursor);
}

void Bell() {
  DWORD written = 0;
  WriteConsoleW(state.run, L"\a", 1, &written, nullptr);
}

InputWait WaitForInput(int timeoutMs) {
  const HANDLE handles[2] = {state.input, state.wake};
  const DWORD result =
      WaitForMultipleObjects(2, handles, FALSE, timeoutMs < 0 ? INFINITE : DWORD(timeoutMs));
  if (result == WAIT_OBJECT_0) return InputWait::kRecords;
  if (result == WAIT_OBJECT_0 + 1 || result == WAIT_TIMEOUT) return InputWait::kNothing;
  return InputWait::kLost;
}

size_t ReadInput(ConsoleInputRecord* records, size_t capacity) {
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(state.input, &waiting) || waiting == 0) return 0;
  INPUT_RECORD read[64];
  const DWORD wanted = static_cast<DWORD>(std::min<size_t>({capacity, waiting, std::size(read)}));
  DWORD got = 0;
  if (!ReadConsoleInputW(state.input, read, wanted, &got)) return 0;
  for (DWORD i = 0; i < got; ++i) records[i] = Copied(read[i]);
  return got;
}

bool TakeInterrupt() {
  int pending = state.interrupts.load();
  while (pending > 0 && !state.interrupts.compare_exchange_weak(pending, pending - 1)) {
  }
  return pending > 0;
}

int TerminatedBy() {
  return state.terminatedBy.load();
}

void KeepFarewell(const ConsoleFarewell* farewell) {
  state.farewell = farewell;
}

void PrintCells(const ConsoleCell* cells, int columns, int rows) {
  const HANDLE out = state.before;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (rows <= 0 || !GetConsoleScreenBufferInfo(out, &info)) return;
  DWORD written = 0;
  // Room for the rows below the cursor, the buffer scrolling where it must; they are then
  // written as cells, so that no line wraps and every colour stays.
  if (info.dwCursorPosition.X != 0) WriteConsoleW(out, L"\r\n", 2, &written, nullptr);
  for (int row = 0; row < rows; ++row) WriteConsoleW(out, L"\n", 1, &written, nullptr);
  if (!GetConsoleScreenBufferInfo(out, &info)) return;
  const int width = std::min<int>(columns, info.dwSize.X);
  const int top = info.dwCursorPosition.Y - rows;
  CHAR_INFO line[ConsoleFarewell::kMaxColumns];
  for (int row = 0; row < rows && width > 0 && width <= ConsoleFarewell::kMaxColumns; ++row) {
    for (int column = 0; column < width; ++column)
      line[column] = CharInfo(cells[row * columns + column]);
    SMALL_RECT region{0, static_cast<SHORT>(top + row), static_cast<SHORT>(width - 1),
                      static_cast<SHORT>(top + row)};
    WriteConsoleOutputW(out, line, COORD{static_cast<SHORT>(width), 1}, COORD{0, 0}, &region);
  }
}

void WriteErrorLine(std::string_view utf8) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(error, &mode)) {
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fputc('\n', stderr);
    return;
  }
  const int length = static_cast<int>(utf8.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring text(static_cast<size_t>(wide), L' ');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, text.data(), wide);
  text += L"\r\n";
  DWORD written = 0;
  WriteConsoleW(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void UseUtf8Output() {
  // Kept for the whole process, as the standard streams that use them are.
  static ConsoleText out(STD_OUTPUT_HANDLE);
  static ConsoleText error(STD_ERROR_HANDLE);
  if (out.IsConsole()) std::cout.rdbuf(&out);
  if (error.IsConsole()) std::cerr.rdbuf(&error);
}

}  // namespace console_window
}  // namespace kb
