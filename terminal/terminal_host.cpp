#include "terminal/terminal_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/program_exit.h"
#include "console/size_notice.h"
#include "system/clock.h"
#include "system/signals.h"
#include "system/terminal_device.h"
#include "system/write_fully.h"
#include "terminal/terminal_kind.h"

namespace kb {
namespace {

// Milliseconds of the system's monotonic clock.
int64_t NowMs() {
  return SteadyClock().NowMs();
}

// Mouse reports: press and release (1000), motion only while a button is held (1002; all
// motion, 1003, floods slow links and some connections drop it), in the SGR form (1006) that
// has no limit of 223 columns; terminals without 1006 send the X10 form, which the decoder reads.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// The message when the terminal cannot be taken over, naming the program by its title.
std::string CannotTakeOver(std::string_view title) {
  return std::string(title) +
         " kann das Terminal nicht \xc3\xbc"
         "bernehmen.";
}

}  // namespace

std::unique_ptr<TerminalHost> TerminalHost::Open(std::string_view title, std::string& problem,
                                                 const InputOptions& options) {
  if (IsTerminal(kStandardInput) && IsTerminal(kStandardOutput)) {
    problem = FullScreenRefusal(getenv("TERM"), TerminfoPlaces::FromEnvironment());
    if (!problem.empty()) return nullptr;
  }
  const ColourEnvironment colours = ColourEnvironment::FromEnvironment();
  const char* colorterm = TerminalOutput::WantsTrueColour(colours) ? colours.colorterm : nullptr;
  return OpenOn(kStandardInput, kStandardOutput, colorterm, problem, options, title);
}

std::unique_ptr<TerminalHost> TerminalHost::OpenOn(int input, int output, const char* colorterm,
                                                   std::string& problem,
                                                   const InputOptions& options,
                                                   std::string_view title) {
  if (!IsTerminal(input) || !IsTerminal(output)) {
    problem = std::string(title) +
              " braucht ein Terminal: Standardeingabe und Standardausgabe d\xc3\xbcrfen "
              "nicht umgeleitet sein.";
    return nullptr;
  }
  TerminalModes saved;
  if (signals::Taken() || !ReadModes(input, saved)) {
    problem = CannotTakeOver(title);
    return nullptr;
  }
  std::unique_ptr<TerminalHost> host(
      new TerminalHost(input, output, saved, TerminalOutput::WantsTrueColour(colorterm), options));
  if (!host->Start()) {
    problem = CannotTakeOver(title);
    return nullptr;
  }
  return host;
}

TerminalHost::TerminalHost(int input, int output, const TerminalModes& saved, bool trueColour,
                           const InputOptions& options)
    : input_(input),
      output_(output),
      options_(options),
      saved_(saved),
      // No ECH where erased cells would take the default background (no "bce" in terminfo).
      screen_(trueColour, DrawingOrder::kCheaper,
              ErasesRuns(getenv("TERM"), TerminfoPlaces::FromEnvironment())),
      farewell_(trueColour, options.mouse ? kMouseOff : std::string_view()),
      decoder_(options) {
  shown_.Fill(BlankCell());
}

// The bytes that switch mouse reports on, or nothing when the program has no use for them.
std::string_view TerminalHost::MouseOn() const {
  return options_.mouse ? kMouseOn : std::string_view();
}

// The bytes that switch mouse reports off again.
std::string_view TerminalHost::MouseOff() const {
  return options_.mouse ? kMouseOff : std::string_view();
}

TerminalHost::~TerminalHost() {
  if (!finished_) Finish(Shown());
}

// The signal handlers, raw mode, the alternate screen and the first paint; false (with nothing
// changed) when the terminal does not take raw mode.
bool TerminalHost::Start() {
  if (!signals::Take(input_, output_, saved_)) return false;
  signals::KeepFarewell(&farewell_);
  if (!SetRawModes(input_, saved_)) {
    SetModes(input_, ModeChange::kNow, saved_);
    signals::Give();
    finished_ = true;
    return false;
  }
  TakeScreen();
  return true;
}

void TerminalHost::Finish(const ScreenView& last) {
  if (finished_) return;
  // Kept, not drawn: the last screen is printed once, on the normal screen.
  shown_ = last.screen;
  shownCursor_ = last.cursor;
  farewell_.Keep(Shown());
  WriteAll(TerminalOutput::kEraseBeforeLeaving);
  if (!Restore(true)) WriteAll(signals::kModesNotRestoredHint);
  signals::Give();
  finished_ = true;
}

int TerminalHost::UnheededEnd() const {
  const int signo = signals::TerminatedBy();
  return signo == 0 ? 0 : kExitSignalBase + signo;
}

// Gives the terminal its colours, cursor, normal screen and modes back; false when the modes
// could not be restored.
bool TerminalHost::Restore(bool printScreen) {
  WriteAll(MouseOff());
  WriteAll(printScreen ? screen_.Leave(Shown()) : screen_.Pause());
  return SetModes(input_, ModeChange::kAfterOutput, saved_);
}

// Takes the terminal again after a stop: raw mode, alternate screen, everything drawn anew.
void TerminalHost::Resume() {
  if (!SetRawModes(input_, saved_)) hungUp_ = true;  // cannot go on
  TakeScreen();
  resumed_ = true;
}

// Switches to the alternate screen (with the mouse where asked) and draws everything there.
void TerminalHost::TakeScreen() {
  WriteAll(screen_.Enter());
  WriteAll(MouseOn());
  CheckWindowSize();
  Draw(true);
}

ScreenView TerminalHost::Shown() const {
  return {shown_, shownCursor_};
}

void TerminalHost::Show(const ScreenView& screen) {
  shown_ = screen.screen;
  shownCursor_ = screen.cursor;
  ServiceSignals();
  Draw(false);
}

// Brings the terminal up to the shown screen: the changed cells, or all of them.
void TerminalHost::Draw(bool everything) {
  if (!tooSmall_) WriteAll(everything ? screen_.Repaint(Shown()) : screen_.Update(Shown()));
  farewell_.Keep(Shown());
}

void TerminalHost::WriteAll(std::string_view bytes) {
  if (!WriteFully(output_, bytes.data(), bytes.size())) hungUp_ = true;  // the terminal is gone
}

std::optional<Event> TerminalHost::ReadEvent(std::optional<int64_t> timeoutMs) {
  const std::optional<int64_t> deadline =
      timeoutMs ? std::optional<int64_t>(NowMs() + std::max<int64_t>(*timeoutMs, 0)) : std::nullopt;
  for (;;) {
    ServiceSignals();
    if (const int signo = signals::TerminatedBy(); signo != 0)
      throw ProgramExit{kExitSignalBase + signo};
    if (hungUp_) throw ProgramExit{kExitSignalBase + signals::kHangUp};
    if (breakPending_) return std::nullopt;
    // The program's own questions cannot be seen behind the notice: Ctrl-C ends the run.
    if (endedBehindNotice_) throw ProgramExit{kExitBreak};
    if (!tooSmall_ && resumed_) {
      resumed_ = false;
      return Resumed{};
    }
    if (!tooSmall_ && resized_) {
      resized_ = false;
      return Resize{columns_, rows_};
    }
    if (!tooSmall_ && decoder_.HasEvent()) return decoder_.TakeEvent();
    int wait = decoder_.MillisecondsUntilTimeout();
    if (deadline) {
      const int64_t left = *deadline - NowMs();
      if (left <= 0) return TimeUp{};
      if (wait < 0 || left < wait) wait = static_cast<int>(std::min<int64_t>(left, 1 << 30));
    }
    ReadWaitingInput(wait);
  }
}

bool TerminalHost::TakeBreak() {
  TakeInterrupts();
  // Looks at the typed input now and then: output calls this for every character.
  if (const int64_t now = NowMs(); !breakPending_ && now - lastInputLookMs_ >= kInputLookMs) {
    lastInputLookMs_ = now;
    ReadWaitingInput(0);
  }
  const bool pending = breakPending_;
  breakPending_ = false;
  return pending;
}

void TerminalHost::DiscardKeys() {
  ReadWaitingInput(0);
  decoder_.DiscardKeys();
}

void TerminalHost::Bell() {
  WriteAll("\a");
}

// A SIGINT from outside counts as a typed Ctrl-C: a Ctrl-Break, or the key byte 3 when the
// program takes control keys as keys.
void TerminalHost::TakeInterrupts() {
  if (signals::TakeInterrupt()) decoder_.TypeCtrlC();
  while (decoder_.TakeBreak()) breakPending_ = true;
}

// Waits up to the time-out (-1: without end) for input or a signal and feeds what came to the
// decoder; time that passed without input is told to the decoder.
void TerminalHost::ReadWaitingInput(int timeoutMs) {
  const int64_t start = NowMs();
  const InputReadiness ready = WaitForInput(input_, signals::WakeDescriptor(), timeoutMs);
  bool gotInput = false;
  if (ready.wake) signals::DrainWake();
  if (ready.input) {
    char bytes[512];
    const std::ptrdiff_t n = ReadInput(input_, bytes, sizeof bytes);
    if (n > 0) {
      gotInput = true;
      for (std::ptrdiff_t i = 0; i < n; ++i) decoder_.Feed(static_cast<uint8_t>(bytes[i]));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      hungUp_ = true;
    }
  }
  if (!gotInput) decoder_.Elapse(static_cast<int>(NowMs() - start));
  if (tooSmall_ && DropEventsBehindNotice(decoder_)) endedBehindNotice_ = true;
  while (decoder_.TakeBreak()) breakPending_ = true;
  while (decoder_.TakeSuspend()) suspendPending_ = true;
}

// Acts on the signals that came since the last look: Ctrl-C, stop, continue and resize.
void TerminalHost::ServiceSignals() {
  TakeInterrupts();
  if (signals::TakeStopRequest()) suspendPending_ = true;
  if (suspendPending_) {
    suspendPending_ = false;
    Suspend();
  }
  // Continued after a stop this program did not make: the shell may have changed the modes.
  if (signals::TakeContinued()) Resume();
  if (signals::TakeResize()) {
    CheckWindowSize();
    Draw(true);
    resized_ = true;
  }
}

// Reads the window size; a window below 80x25 gets the notice instead of the screen.
void TerminalHost::CheckWindowSize() {
  const std::optional<WindowSize> size = ReadWindowSize(output_);
  if (size) {
    columns_ = size->columns;
    rows_ = size->rows;
  }
  // A size not read now is not known: the output then keeps off the window beyond the screen.
  screen_.SetWindowSize(size ? columns_ : 0, size ? rows_ : 0);
  tooSmall_ = columns_ < kColumns || rows_ < kRows;
  if (!tooSmall_) return;
  decoder_.DiscardKeys();
  WriteAll(screen_.SizeNotice(columns_, rows_));
}

// Hands the terminal back to the shell and stops; once continued, takes it over again.
void TerminalHost::Suspend() {
  Restore(false);  // a failure shows at the shell; the program stops all the same
  signals::StopJob();
  signals::TakeContinued();
  Resume();
}

}  // namespace kb
