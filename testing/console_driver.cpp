/*
 * Starts a console program as a child process, moves the calling process onto that program's
 * console and drives it from there. Keys, mouse reports and size changes become input records that
 * pass through Write into the console's input queue. Close and Break instead start a thread inside
 * the program. Reading goes the other way: Screen copies a block of cells, which Row and
 * WaitForText turn into UTF-8. A process can be attached to one console at a time, so the
 * attachment made by the constructor is shared state of the whole process, and the destructor
 * gives it up.
 */
#include "testing/console_driver.h"

#include <windows.h>

#include <stdexcept>
#include <thread>

#include "base/cp437.h"
#include "base/utf8.h"
#include "system/clock.h"

namespace kb {
namespace {

// UTF-8 as UTF-16, for the wide calls.
std::wstring Wide(std::string_view utf8) {
  // The first call counts the UTF-16 units, the second fills them in. An explicit length means
  // that no terminator is counted; empty input gives a count of 0 and so an empty string.
  const int length = static_cast<int>(utf8.size());
  const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L' ');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), count);
  return wide;
}

std::wstring WindowsPath(const std::string& path) {
  return Wide(WindowsPathOf(path));
}

// An argument quoted for the command line as the C runtime splits it.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  for (const wchar_t c : argument) {
    if (c == L'"') out += L'\\';
    out += c;
  }
  return out + L"\"";
}

// Every control event reaches the driver too (it shares the program's console): none ends it.
BOOL WINAPI IgnoreControl(DWORD) {
  // TRUE marks the event as handled, so no further handler is called, the default one that exits
  // the process included.
  return TRUE;
}

struct VirtualKey {
  Scan scan;
  WORD virtualKey;
};
// PressScan searches this table and throws for a scan code that has no entry.
constexpr VirtualKey kExtendedKeys[] = {
    {Scan::kUp, VK_UP},         {Scan::kDown, VK_DOWN},     {Scan::kLeft, VK_LEFT},
    {Scan::kRight, VK_RIGHT},   {Scan::kHome, VK_HOME},     {Scan::kEnd, VK_END},
    {Scan::kPageUp, VK_PRIOR},  {Scan::kPageDown, VK_NEXT}, {Scan::kInsert, VK_INSERT},
    {Scan::kDelete, VK_DELETE}, {Scan::kF1, VK_F1},         {Scan::kF2, VK_F2},
    {Scan::kF10, VK_F10},       {Scan::kF11, VK_F11},       {Scan::kF12, VK_F12},
};

// One row (1-based) of 80-column cells as UTF-8 text.
std::string RowText(const std::vector<ConsoleCell>& cells, int row) {
  // The cells must be 80 wide whatever the console's size: row 3 covers cells 160 to 239. A row
  // past the end of the cells gives empty text, and trailing blanks are kept.
  std::string text;
  const size_t begin = static_cast<size_t>(row - 1) * 80;
  for (size_t i = begin; i < begin + 80 && i < cells.size(); ++i) {
    const Utf8Bytes bytes = EncodeUtf8(cells[i].character);
    text.append(bytes.bytes, bytes.length);
  }
  return text;
}

// Milliseconds of the system's monotonic clock.
int64_t NowMs() {
  return SteadyClock().NowMs();
}

}  // namespace

std::string WindowsPathOf(const std::string& path) {
  // An absolute "/tmp/a" becomes "Z:\tmp\a", while a relative "a/b" just becomes "a\b". An empty
  // path stays empty.
  std::string windows = !path.empty() && path[0] == '/' ? "Z:" + path : path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

ConsoleDriver::ConsoleDriver(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder) {
  std::wstring commandLine = Quoted(WindowsPath(program));
  for (const std::string& argument : arguments) commandLine += L" " + Quoted(Wide(argument));
  const std::wstring directory = WindowsPath(folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, directory.c_str(), &startup, &started))
    throw std::runtime_error("cannot start " + program + ": error " +
                             std::to_string(GetLastError()));
  CloseHandle(started.hThread);
  process_ = started.hProcess;
  processId_ = started.dwProcessId;
  // The program's console comes up with it; the driver joins it to type and read.
  FreeConsole();
  // The program's console may not exist yet, so attaching is retried every 10 ms for up to 20
  // seconds, and given up early once the program has ended.
  const int64_t deadline = NowMs() + 20000;
  while (!AttachConsole(processId_)) {
    if (NowMs() > deadline || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
      // The destructor does not run when the constructor throws, so the process is ended and its
      // handle closed here.
      TerminateProcess(process_, 1);
      CloseHandle(process_);
      throw std::runtime_error("cannot reach the console of " + program);
    }
    Sleep(10);
  }
  // A null handler makes this process ignore Ctrl-C, a setting that processes created later
  // inherit. It therefore comes after CreateProcessW. IgnoreControl covers the other events.
  SetConsoleCtrlHandler(nullptr, TRUE);
  SetConsoleCtrlHandler(IgnoreControl, TRUE);
  input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

ConsoleDriver::~ConsoleDriver() {
  // TerminateProcess returns before the process is gone, hence the wait of up to 5 seconds. The
  // process handle is needed for both and is closed after them.
  if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
  }
  if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
  CloseHandle(process_);
  SetConsoleCtrlHandler(IgnoreControl, FALSE);
  FreeConsole();
}

void ConsoleDriver::Write(const void* records, int count) {
  DWORD written = 0;
  // A partial write counts as a failure too, since a lost record could leave a key down without
  // its release.
  if (!WriteConsoleInputW(input_, static_cast<const INPUT_RECORD*>(records),
                          static_cast<DWORD>(count), &written) ||
      written != static_cast<DWORD>(count))
    throw std::runtime_error("cannot type into the console");
}

void ConsoleDriver::Press(uint16_t virtualKey, uint16_t scanCode, char16_t character,
                          uint32_t controlState, int times) {
  for (int i = 0; i < times; ++i) {
    // Each press is two records, key down and then key up, written together: times = 3 puts six
    // records into the queue.
    INPUT_RECORD records[2]{};
    for (int r = 0; r < 2; ++r) {
      records[r].EventType = KEY_EVENT;
      KEY_EVENT_RECORD& key = records[r].Event.KeyEvent;
      key.bKeyDown = r == 0;
      key.wRepeatCount = 1;
      key.wVirtualKeyCode = virtualKey;
      key.wVirtualScanCode = scanCode;
      key.uChar.UnicodeChar = static_cast<WCHAR>(character);
      key.dwControlKeyState = controlState;
    }
    Write(records, 2);
  }
}

void ConsoleDriver::Type(std::string_view utf8) {
  Utf8Decoder decoder;
  for (const char byte : utf8) {
    char32_t codePoint = 0;
    // A character of several bytes yields its code point at its last byte; until then there is
    // nothing to type.
    if (decoder.Feed(static_cast<uint8_t>(byte), codePoint) != Utf8Decoder::Result::kDone) continue;
    // The low byte of the result is the virtual key and bit 0x100 means Shift: on a US layout 'A'
    // gives 0x0141, key 0x41 with Shift. A result of -1 means the layout has no such key, and the
    // character is then sent with virtual key 0.
    const SHORT scan = VkKeyScanW(static_cast<WCHAR>(codePoint));
    const bool shift = scan != -1 && (scan & 0x100) != 0;
    Press(scan == -1 ? 0 : LOBYTE(scan), 0, static_cast<char16_t>(codePoint),
          shift ? SHIFT_PRESSED : 0);
  }
}

void ConsoleDriver::Enter(int times) {
  Press(VK_RETURN, 0x1C, u'\r', 0, times);
}

void ConsoleDriver::Esc() {
  Press(VK_ESCAPE, 0x01, 27);
}

void ConsoleDriver::PressScan(Scan scan, int times, bool shift) {
  for (const VirtualKey& key : kExtendedKeys)
    if (key.scan == scan) {
      // ENHANCED_KEY is the flag the console sets for the separate cursor block, as opposed to the
      // same keys on the numeric pad.
      const uint32_t state = ENHANCED_KEY | (shift ? SHIFT_PRESSED : 0);
      Press(key.virtualKey, static_cast<uint16_t>(scan), 0, state, times);
      return;
    }
  throw std::logic_error("the driver has no virtual key for this scan code");
}

void ConsoleDriver::CtrlKey(char letter) {
  // Clearing bit 0x20 makes the letter a capital, whose code is also its virtual key. 'c' (0x63)
  // becomes 'C' (0x43), and the character sent is 0x43 - 0x41 + 1 = 3. Other characters than
  // letters do not fit this sum.
  const char capital = static_cast<char>(letter & ~0x20);
  Press(static_cast<uint16_t>(capital), 0, static_cast<char16_t>(capital - 'A' + 1),
        LEFT_CTRL_PRESSED);
}

void ConsoleDriver::Mouse(int row, int column, uint32_t buttons, uint32_t flags) {
  INPUT_RECORD record{};
  record.EventType = MOUSE_EVENT;
  // Console coordinates start at 0 and put the column first: row 1, column 1 becomes {0, 0}.
  record.Event.MouseEvent.dwMousePosition = {static_cast<SHORT>(column - 1),
                                             static_cast<SHORT>(row - 1)};
  record.Event.MouseEvent.dwButtonState = buttons;
  record.Event.MouseEvent.dwEventFlags = flags;
  Write(&record, 1);
}

void ConsoleDriver::Send(const Event& event) {
  if (const Key* key = std::get_if<Key>(&event)) {
    if (key->IsExtended()) return PressScan(static_cast<Scan>(key->ScanCode()));
    switch (key->Character()) {
      case kEnterByte:
        return Enter();
      case kEscByte:
        return Esc();
      // Character 3 is Ctrl-C, which must go out as the letter's key with Ctrl held; CtrlKey
      // arrives at the same character 3.
      case 3:
        return CtrlKey('c');
      default: {
        // The key holds a CP437 byte, but the record needs UTF-16, so it is mapped before the
        // layout is asked for a key.
        const auto character = static_cast<char16_t>(Cp437CodePoint(key->Character()));
        const SHORT scan = VkKeyScanW(static_cast<WCHAR>(character));
        const bool shift = scan != -1 && (scan & 0x100) != 0;
        return Press(scan == -1 ? 0 : LOBYTE(scan), 0, character, shift ? SHIFT_PRESSED : 0);
      }
    }
  }
  const MouseEvent& mouse = std::get<MouseEvent>(event);
  using K = MouseEvent::Kind;
  // Indexed by the value of mouse.button, so the order here must follow that enumeration.
  constexpr uint32_t kButtonBits[] = {FROM_LEFT_1ST_BUTTON_PRESSED, FROM_LEFT_2ND_BUTTON_PRESSED,
                                      RIGHTMOST_BUTTON_PRESSED, 0};
  const uint32_t button = kButtonBits[static_cast<int>(mouse.button)];
  const int row = mouse.at.row;
  const int column = mouse.at.column;
  switch (mouse.kind) {
    case K::kPress:
      return Mouse(row, column, button);
    case K::kDrag:
      return Mouse(row, column, button, MOUSE_MOVED);
    case K::kRelease:
      // A release is a report with no flags and no button held.
      return Mouse(row, column, 0);
    case K::kWheelUp:
      // The wheel's turn is the signed high word of the button state: 120 is one notch up, and
      // 0xFF88 below is -120, one notch down.
      return Mouse(row, column, 120u << 16, MOUSE_WHEELED);
    case K::kWheelDown:
      return Mouse(row, column, 0xFF88u << 16, MOUSE_WHEELED);
  }
}

void ConsoleDriver::Resize(int columns, int rows) {
  const HANDLE out =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  const COORD size{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
  // The window's edges are inclusive, so 80 x 25 cells end at column 79 and row 24.
  const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  // The window never reaches past the buffer: shrinking starts with it, growing with the buffer.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(out, &info);
  if (columns * rows < info.dwSize.X * info.dwSize.Y) {
    SetConsoleWindowInfo(out, TRUE, &window);
    SetConsoleScreenBufferSize(out, size);
  } else {
    SetConsoleScreenBufferSize(out, size);
    SetConsoleWindowInfo(out, TRUE, &window);
  }
  CloseHandle(out);
  // The size record follows the resize, so a program that reacts to it finds the change already
  // made.
  INPUT_RECORD record{};
  record.EventType = WINDOW_BUFFER_SIZE_EVENT;
  record.Event.WindowBufferSizeEvent.dwSize = size;
  Write(&record, 1);
}

void ConsoleDriver::Close() {
  SendControl(CTRL_CLOSE_EVENT);
}

void ConsoleDriver::Break() {
  SendControl(CTRL_BREAK_EVENT);
}

// Sends a control event as the console does: by starting the program's own handler routine in
// it, on a thread of its own (GenerateConsoleCtrlEvent knows no close event, and under wine it
// reaches no program of another console's group).
void ConsoleDriver::SendControl(unsigned long event) {
  using Routine = LPTHREAD_START_ROUTINE;
  // The address is looked up in the driver but used in the program. This relies on Windows loading
  // its system DLLs at the same address in processes of the same bitness.
  const auto routine = reinterpret_cast<Routine>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
  if (routine == nullptr) throw std::runtime_error("kernelbase has no CtrlRoutine");
  const HANDLE thread = CreateRemoteThread(process_, nullptr, 0, routine,
                                           reinterpret_cast<void*>(uintptr_t{event}), 0, nullptr);
  if (thread == nullptr) throw std::runtime_error("cannot send the control event");
  // Closing the handle does not stop the thread, and nothing waits for it here; WaitForExit shows
  // whether the program ended.
  CloseHandle(thread);
}

std::vector<ConsoleCell> ConsoleDriver::Screen(int rows, int columns) {
  std::vector<CHAR_INFO> read(static_cast<size_t>(rows * columns));
  // CONOUT$ opens the screen buffer active at that moment, so opening it for each read follows a
  // program that switches buffers.
  const HANDLE out =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  SMALL_RECT region{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  const BOOL ok = ReadConsoleOutputW(out, read.data(),
                                     COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                                     COORD{0, 0}, &region);
  CloseHandle(out);
  std::vector<ConsoleCell> cells(read.size());
  // A failed read gives the full number of default cells instead of throwing, so WaitForText
  // simply looks again.
  if (!ok) return cells;
  for (size_t i = 0; i < read.size(); ++i)
    cells[i] = {static_cast<char16_t>(read[i].Char.UnicodeChar), read[i].Attributes};
  return cells;
}

std::string ConsoleDriver::Row(int row) {
  // Reading `row` rows is enough, as the wanted one is then the last of them.
  return RowText(Screen(row, 80), row);
}

bool ConsoleDriver::WaitForText(std::string_view text, int row, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    // The screen is read before the deadline is checked, so even a timeout of 0 looks once. Rows
    // are searched one by one: text that wraps onto the next row is not found, nor is anything
    // below row 25.
    const std::vector<ConsoleCell> cells = Screen();
    for (int r = row > 0 ? row : 1; r <= (row > 0 ? row : 25); ++r)
      if (RowText(cells, r).find(text) != std::string::npos) return true;
    if (NowMs() > deadline) return false;
    Sleep(20);
  }
}

std::optional<unsigned long> ConsoleDriver::WaitForExit(int timeoutMs) {
  if (WaitForSingleObject(process_, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0)
    return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

bool ConsoleDriver::InputTaken() {
  DWORD waiting = 0;
  // An empty queue shows that the records were read, not that the program has finished acting on
  // them. A failed query counts as not taken.
  return GetNumberOfConsoleInputEvents(input_, &waiting) && waiting == 0;
}

}  // namespace kb
