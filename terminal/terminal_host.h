#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/host.h"
#include "system/terminal_device.h"
#include "terminal/crash_farewell.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_output.h"

namespace kb {

// The real terminal as the console's screen and keyboard: raw mode, the alternate screen, a
// diff update per shown screen, decoded keys and mouse reports, Ctrl-C as Ctrl-Break, and the
// signals that suspend, resize or end the run. Only one may be open at a time.
class TerminalHost : public Host {
 public:
  // Takes over the terminal: raw mode, alternate screen, signal handlers. Returns null and a
  // German message in `problem` when stdin or stdout is not a terminal, or when TERM names no
  // full-screen terminal (unset, "dumb", no cursor addressing); title names the program there.
  static std::unique_ptr<TerminalHost> Open(std::string_view title, std::string& problem,
                                            const InputOptions& options = {});
  // As Open without the TERM check, on the given terminal descriptors and COLORTERM value (for
  // tests on a pty).
  static std::unique_ptr<TerminalHost> OpenOn(int input, int output, const char* colorterm,
                                              std::string& problem,
                                              const InputOptions& options = {},
                                              std::string_view title = "Kulissenbau");
  ~TerminalHost() override;  // restores the terminal if Finish was not called

  // Shows the final screen, restores the terminal (modes, cursor, colours, normal screen) and
  // prints the screen's rows 1..last non-blank on the normal screen; when the modes cannot be
  // given back, says there how to mend the terminal.
  void Finish(const ScreenView& last);
  // 128 + the signal that came to end the run but found no key wait left to end (during the
  // last output, a save for example), else 0.
  int UnheededEnd() const;

  void Show(const ScreenView& screen) override;
  using Host::ReadEvent;
  // Gives the return after a stop and a new window size (once the screen is shown again) before
  // the decoded events, TimeUp when the time-out passed without them. Throws
  // ProgramExit{128 + signal} after a signal that ends the run (SIGTERM, SIGHUP, SIGUSR1,
  // SIGXCPU, ...), or ProgramExit{129} when the terminal went away.
  std::optional<Event> ReadEvent(std::optional<int64_t> timeoutMs) override;
  bool TakeBreak() override;
  void DiscardKeys() override;
  void Bell() override;

 private:
  TerminalHost(int input, int output, const TerminalModes& saved, bool trueColour,
               const InputOptions& options);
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
  InputOptions options_;
  TerminalModes saved_;
  TerminalOutput screen_;
  CrashFarewell farewell_;  // the last screen as a crash leaves it
  KeyDecoder decoder_;
  Screen shown_;  // the console's screen as last given to Show
  Position shownCursor_;
  bool tooSmall_ = false;
  bool resized_ = false;    // the window changed size since the last event handed over
  bool resumed_ = false;    // the run went on after a stop since the last event handed over
  int columns_ = kColumns;  // the window's size
  int rows_ = kRows;
  bool breakPending_ = false;
  bool suspendPending_ = false;
  bool hungUp_ = false;
  bool endedBehindNotice_ = false;        // Ctrl-C typed as a key while the size notice stood
  static constexpr int kInputLookMs = 5;  // how often output looks for a typed Ctrl-C
  int64_t lastInputLookMs_ = 0;
  bool finished_ = false;
};

}  // namespace kb
