#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/input_options.h"
#include "system/console_device.h"
#include "windows_console/console_input.h"

namespace kb {

// The Windows console window as the console's screen and keyboard: a screen buffer of its own
// while the run lasts, the changed rows written as cells with their attributes, keys and mouse
// reports read as input records, Ctrl-C and Ctrl-Break as on the terminal, and a closed window
// (or a logoff) ending the run as a hang-up does. Only one may be open at a time.
class ConsoleWindowHost : public Host {
 public:
  // Takes the console over. Returns null and a German message in `problem` when standard input
  // or output is not a console, or the console refuses; title names the program there.
  static std::unique_ptr<ConsoleWindowHost> Open(std::string_view title,
                                                 const InputOptions& options, std::string& problem);
  ~ConsoleWindowHost() override;  // gives the console back if Finish was not called

  // Gives the console back (buffer, modes, code pages, cursor) and prints the last screen's rows
  // 1..last in use below the prompt, with their colours.
  void Finish(const ScreenView& last);
  // 129 when the window was closed after the last key wait (during a save, say), else 0.
  int UnheededEnd() const;

  void Show(const ScreenView& screen) override;
  using Host::ReadEvent;
  // Gives a new window size (once the screen is shown again) before the keys, TimeUp when the
  // time-out passed without them. Throws ProgramExit{129} once the window was closed.
  std::optional<Event> ReadEvent(std::optional<int64_t> timeoutMs) override;
  bool TakeBreak() override;
  void DiscardKeys() override;
  void Bell() override;

 private:
  explicit ConsoleWindowHost(const InputOptions& options);
  void Draw(bool everything);
  void KeepFarewell();
  void ShowSizeNotice();
  bool CheckWindowSize();
  void TakeInterrupts();
  void ReadWaitingInput(int timeoutMs);

  ConsoleInput input_;
  ConsoleFarewell farewell_;
  Screen shown_;  // the console's screen as last given to Show
  Position shownCursor_;
  Screen drawn_;  // what the console window holds now
  bool drawnKnown_ = false;
  std::array<ConsoleCell, kScreenCells> cells_{};  // shown_ as console cells
  bool tooSmall_ = false;
  bool resized_ = false;
  bool lost_ = false;  // the console went away
  int columns_ = kColumns;
  int rows_ = kRows;
  bool breakPending_ = false;
  bool endedBehindNotice_ = false;        // Ctrl-C typed as a key while the size notice stood
  static constexpr int kInputLookMs = 5;  // how often output looks for a typed Ctrl-C
  int64_t lastInputLookMs_ = 0;
  bool finished_ = false;
};

}  // namespace kb
