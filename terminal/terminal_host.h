#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/host.h"
#include "system/terminal_device.h"
#include "terminal/crash_farewell.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_output.h"

namespace kb {

// What a program asks of the terminal beyond the screen and the plain keys.
struct TerminalOptions {
  bool mouse = false;              // mouse reports (clicks, drags, wheel) while the run lasts
  bool controlKeysAsKeys = false;  // Ctrl-C (and SIGINT) and Ctrl-Z arrive as key bytes 3, 26
  bool shiftArrows = false;        // Shift with a cursor key arrives as Scan::kShiftUp..Right
};

// The real terminal as the console's screen and keyboard: raw mode, the alternate screen, a
// diff update per shown screen, decoded keys, Ctrl-C as Ctrl-Break, and the signals that
// suspend, resize or end the run. Only one may be open at a time.
class TerminalHost : public Host {
 public:
  // Takes over the terminal: raw mode, alternate screen, signal handlers. Returns null and a
  // German message in `problem` when stdin or stdout is not a terminal, or when TERM names no
  // full-screen terminal (unset, "dumb", no cursor addressing); title names the program there.
  static std::unique_ptr<TerminalHost> Open(std::string_view title, std::string& problem,
                                            const TerminalOptions& options = {});
  // As Open without the TERM check, on the given terminal descriptors and COLORTERM value (for
  // tests on a pty).
  static std::unique_ptr<TerminalHost> OpenOn(int input, int output, const char* colorterm,
                                              std::string& problem,
                                              const TerminalOptions& options = {},
                                              std::string_view title = "Kulissenbau");
  ~TerminalHost() override;  // restores the terminal if Finish was not called

  // Shows the final screen, restores the terminal (modes, cursor, colours, normal screen) and
  // prints the screen's rows 1..last non-blank on the normal screen; when the modes cannot be
  // given back, says there how to mend the terminal.
  void Finish(const ScreenView& last);

  void Show(const ScreenView& screen) override;
  // Throws ProgramExit{128 + signal} after SIGTERM or SIGHUP, or when the terminal went away.
  uint8_t ReadKey() override;
  bool TakeBreak() override;
  void DiscardKeys() override;
  void Bell() override;
  bool TakeMouse(MouseEvent& event) override;

 private:
  TerminalHost(int input, int output, const TerminalModes& saved, bool trueColour,
               const TerminalOptions& options);
  ScreenView Shown() const;
  std::string_view MouseOn() const;
  std::string_view MouseOff() const;
  void TakeInterrupts();
  bool Start();
  bool Restore(bool printScreen);
  void Resume();
  void TakeScreen();
  void Draw(bool everything);
  void WriteAll(std::string_view bytes);
  void ReadWaitingInput(int timeoutMs);
  void ServiceSignals();
  void CheckWindowSize();
  void Suspend();

  int input_;
  int output_;
  TerminalOptions options_;
  TerminalModes saved_;
  TerminalOutput screen_;
  CrashFarewell farewell_;  // the last screen as a crash leaves it
  KeyDecoder decoder_;
  Screen shown_;  // the console's screen as last given to Show
  Position shownCursor_;
  bool tooSmall_ = false;
  int columns_ = kColumns;  // the window's size
  int rows_ = kRows;
  bool breakPending_ = false;
  bool suspendPending_ = false;
  bool hungUp_ = false;
  static constexpr int kInputLookMs = 5;  // how often output looks for a typed Ctrl-C
  int64_t lastInputLookMs_ = 0;
  bool finished_ = false;
};

}  // namespace kb
