#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/event.h"
#include "console/key.h"
#include "system/console_device.h"

namespace kb {

// Runs a console program headless on Windows (and under wine) for tests: starts it with a
// hidden console of its own, types into that console's input (keys, mouse reports, a new size)
// and reads its screen back, text and attributes. The driver ignores Ctrl-C itself, so that a
// Ctrl-C typed for the program does not end the test.
// A path as Windows names it: a POSIX path (under wine) through the drive Z:, which is /.
std::string WindowsPathOf(const std::string& path);

class ConsoleDriver {
 public:
  // Starts `program` (a path, as WindowsPathOf takes it) with the arguments
  // in `folder`. Throws std::runtime_error when it cannot be started or its console not reached.
  ConsoleDriver(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& folder);
  ~ConsoleDriver();  // ends the program if it still runs
  ConsoleDriver(const ConsoleDriver&) = delete;
  ConsoleDriver& operator=(const ConsoleDriver&) = delete;

  // Types text (UTF-8) character by character, as the keyboard would.
  void Type(std::string_view utf8);
  // Types a key given by its virtual key, scan code and character, `times` times.
  void Press(uint16_t virtualKey, uint16_t scanCode, char16_t character, uint32_t controlState = 0,
             int times = 1);
  void Enter(int times = 1);
  void Esc();
  // An extended key (cursor keys, PgUp/PgDn, Home, End, F1-F12), with Shift where asked.
  void PressScan(Scan scan, int times = 1, bool shift = false);
  void CtrlKey(char letter);
  // A mouse report at a 1-based screen cell: the buttons held and the record's flags.
  void Mouse(int row, int column, uint32_t buttons, uint32_t flags = 0);
  // Types a key or makes a mouse report as the console would for the event.
  void Send(const Event& event);
  // Gives the console window a new size in cells and tells the program so.
  void Resize(int columns, int rows);
  // Sends the close event, as closing the console window does.
  void Close();
  // Sends Ctrl-Break to the console's programs, as the keyboard's Break key does.
  void Break();

  // The top left rows x columns cells of the screen the console shows now.
  std::vector<ConsoleCell> Screen(int rows = 25, int columns = 80);
  // One row (1-based) of the screen as UTF-8 text.
  std::string Row(int row);
  // Waits until `text` (UTF-8) stands on the screen (in `row` when given); false after timeoutMs.
  bool WaitForText(std::string_view text, int row = 0, int timeoutMs = 20000);
  // Waits until the program ended; its exit code, or nothing after timeoutMs.
  std::optional<unsigned long> WaitForExit(int timeoutMs = 20000);
  // True once the program has read every input record typed so far.
  bool InputTaken();

 private:
  void Write(const void* records, int count);
  void SendControl(unsigned long event);
  void* process_ = nullptr;
  void* input_ = nullptr;
  unsigned long processId_ = 0;
};

}  // namespace kb
