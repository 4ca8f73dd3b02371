#include "console/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/program_exit.h"

namespace kb {
namespace {

constexpr size_t kFarewellCapacity = 168 * 1024;

// What the signal handlers share with the open host: the flags they set, the pipe that wakes
// the key wait, and what a crash needs to restore the terminal (saved modes and the prepared
// bytes that leave the alternate screen and print the last screen). Handlers only set flags,
// write to the pipe or the terminal and restore the modes: all async-signal-safe.
struct SignalState {
  volatile sig_atomic_t interrupted = 0;
  volatile sig_atomic_t terminatedBy = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  volatile sig_atomic_t stopRequested = 0;
  volatile sig_atomic_t open = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  int input = -1;
  int output = -1;
  termios saved{};
  // Two slots: the host fills one while the other stays whole for a crash in between.
  char farewell[2][kFarewellCapacity];
  volatile sig_atomic_t farewellLength[2] = {0, 0};
  volatile sig_atomic_t farewellSlot = -1;
};

SignalState signalState;

constexpr int kFlagSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT, SIGTSTP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,
                                 SIGILL,  SIGQUIT, SIGTRAP, SIGSYS};
constexpr int kSignalCount = std::size(kFlagSignals) + std::size(kCrashSignals);

// The actions that were in place before the host took the signals over.
struct sigaction previousActions[kSignalCount];

// Wakes the key wait; keeps errno as the interrupted code had it.
void Wake() {
  const int saved = errno;
  const char byte = 1;
  if (signalState.wakeWrite >= 0) (void)!write(signalState.wakeWrite, &byte, 1);
  errno = saved;
}

// Notes an interrupt, an end, a resize, a continue or a stop request for the key wait.
void OnFlagSignal(int signo) {
  switch (signo) {
    case SIGINT:
      signalState.interrupted = 1;
      break;
    case SIGTERM:
    case SIGHUP:
      signalState.terminatedBy = signo;
      break;
    case SIGWINCH:
      signalState.resized = 1;
      break;
    case SIGCONT:
      signalState.continued = 1;
      break;
    case SIGTSTP:
      signalState.stopRequested = 1;
      break;
    default:
      break;
  }
  Wake();
}

// Writes all bytes with write() alone, for use in a signal handler.
void WriteRaw(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

// Restores the terminal after a crash, then lets the signal's default action end the process.
void OnCrashSignal(int signo) {
  const int saved = errno;
  if (signalState.open) {
    const int slot = signalState.farewellSlot;
    if (slot >= 0)
      WriteRaw(signalState.output, signalState.farewell[slot],
               static_cast<size_t>(signalState.farewellLength[slot]));
    tcsetattr(signalState.input, TCSADRAIN, &signalState.saved);
    signalState.open = 0;
  }
  signal(signo, SIG_DFL);
  raise(signo);  // delivered with the default action as soon as this handler returns
  errno = saved;
}

void InstallHandlers() {
  int k = 0;
  for (const int signo : kFlagSignals) {
    struct sigaction action {};
    action.sa_handler = OnFlagSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, &previousActions[k++]);
  }
  for (const int signo : kCrashSignals) {
    struct sigaction action {};
    action.sa_handler = OnCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signo, &action, &previousActions[k++]);
  }
}

void RestoreHandlers() {
  int k = 0;
  for (const int signo : kFlagSignals) sigaction(signo, &previousActions[k++], nullptr);
  for (const int signo : kCrashSignals) sigaction(signo, &previousActions[k++], nullptr);
}

// The saved modes with line editing, echo, signal keys, flow control and output processing off.
termios RawModes(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Milliseconds of the monotonic clock.
int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Reads and forgets whatever woke the key wait.
void DrainWakePipe() {
  char bytes[64];
  while (read(signalState.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

// Takes the value of a signal flag and clears it.
bool TakeFlag(volatile sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

std::unique_ptr<TerminalHost> TerminalHost::Open(std::string& problem) {
  return OpenOn(STDIN_FILENO, STDOUT_FILENO, getenv("COLORTERM"), problem);
}

std::unique_ptr<TerminalHost> TerminalHost::OpenOn(int input, int output, const char* colorterm,
                                                   std::string& problem) {
  if (!isatty(input) || !isatty(output)) {
    problem =
        "Kulissenbau braucht ein Terminal: Standardeingabe und Standardausgabe d\xc3\xbcrfen "
        "nicht umgeleitet sein.";
    return nullptr;
  }
  termios saved{};
  if (signalState.open || tcgetattr(input, &saved) != 0) {
    problem =
        "Kulissenbau kann das Terminal nicht \xc3\xbc"
        "bernehmen.";
    return nullptr;
  }
  std::unique_ptr<TerminalHost> host(
      new TerminalHost(input, output, saved, TerminalOutput::WantsTrueColour(colorterm)));
  host->Start();
  return host;
}

TerminalHost::TerminalHost(int input, int output, const termios& saved, bool trueColour)
    : input_(input), output_(output), saved_(saved), screen_(trueColour), farewell_(trueColour) {
  for (size_t i = 0; i < shown_.size(); i += 2) {
    shown_[i] = ' ';
    shown_[i + 1] = 0x07;
  }
}

TerminalHost::~TerminalHost() {
  if (!finished_) Finish(Shown());
}

// Raw mode, the wake-up pipe, the signal handlers, the alternate screen and the first paint.
void TerminalHost::Start() {
  int pipeEnds[2] = {-1, -1};
  if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) == 0) {
    signalState.wakeRead = pipeEnds[0];
    signalState.wakeWrite = pipeEnds[1];
  }
  signalState.input = input_;
  signalState.output = output_;
  signalState.saved = saved_;
  signalState.interrupted = 0;
  signalState.terminatedBy = 0;
  signalState.resized = 0;
  signalState.continued = 0;
  signalState.stopRequested = 0;
  signalState.farewellSlot = -1;
  signalState.open = 1;
  InstallHandlers();
  const termios raw = RawModes(saved_);
  tcsetattr(input_, TCSANOW, &raw);
  WriteAll(screen_.Enter());
  CheckWindowSize();
  Draw(true);
}

void TerminalHost::Finish(const ScreenView& last) {
  if (finished_) return;
  Show(last);
  Restore(true);
  signalState.open = 0;
  signalState.farewellSlot = -1;
  RestoreHandlers();
  close(signalState.wakeRead);
  close(signalState.wakeWrite);
  signalState.wakeRead = signalState.wakeWrite = -1;
  finished_ = true;
}

// Gives the terminal its colours, cursor, normal screen and modes back.
void TerminalHost::Restore(bool printScreen) {
  WriteAll(printScreen ? screen_.Leave(Shown()) : screen_.Pause());
  tcsetattr(input_, TCSADRAIN, &saved_);
}

ScreenView TerminalHost::Shown() const {
  return {std::span<const uint8_t, 4000>(shown_), shownColumn_, shownRow_};
}

void TerminalHost::Show(const ScreenView& screen) {
  std::copy(screen.cells.begin(), screen.cells.end(), shown_.begin());
  shownColumn_ = screen.column;
  shownRow_ = screen.row;
  ServiceSignals();
  Draw(false);
}

// Brings the terminal up to the shown screen: the changed cells, or all of them.
void TerminalHost::Draw(bool everything) {
  if (tooSmall_) return;
  WriteAll(everything ? screen_.Repaint(Shown()) : screen_.Update(Shown()));
  KeepFarewell();
}

// Prepares, for a crash, the bytes that restore the terminal and print the screen just shown.
void TerminalHost::KeepFarewell() {
  const int slot = signalState.farewellSlot == 0 ? 1 : 0;
  const std::string_view leave = farewell_.Leave(Shown());
  char* target = signalState.farewell[slot];
  target[0] = '\x18';  // cancels an escape sequence the crash may have cut off
  const size_t length = std::min(leave.size(), kFarewellCapacity - 1);
  std::memcpy(target + 1, leave.data(), length);
  signalState.farewellLength[slot] = static_cast<sig_atomic_t>(length + 1);
  signalState.farewellSlot = slot;
}

void TerminalHost::WriteAll(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(output_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd fd{output_, POLLOUT, 0};
      poll(&fd, 1, 100);
      continue;
    }
    if (n <= 0) {
      hungUp_ = true;  // the terminal is gone
      return;
    }
    done += static_cast<size_t>(n);
  }
}

uint8_t TerminalHost::ReadKey() {
  for (;;) {
    ServiceSignals();
    if (signalState.terminatedBy != 0) throw ProgramExit{128 + signalState.terminatedBy};
    if (hungUp_) throw ProgramExit{128 + SIGHUP};
    if (breakPending_) return 0;
    if (!tooSmall_ && decoder_.HasKey()) return decoder_.TakeKey();
    ReadWaitingInput(decoder_.MillisecondsUntilTimeout());
  }
}

bool TerminalHost::TakeBreak() {
  if (TakeFlag(signalState.interrupted)) breakPending_ = true;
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

// Waits up to the time-out (-1: without end) for input or a signal and feeds what came to the
// decoder; time that passed without input is told to the decoder.
void TerminalHost::ReadWaitingInput(int timeoutMs) {
  pollfd fds[2] = {{input_, POLLIN, 0}, {signalState.wakeRead, POLLIN, 0}};
  const int64_t start = NowMs();
  const int ready = poll(fds, 2, timeoutMs);
  bool gotInput = false;
  if (ready > 0 && (fds[1].revents & POLLIN)) DrainWakePipe();
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    char bytes[512];
    const ssize_t n = read(input_, bytes, sizeof bytes);
    if (n > 0) {
      gotInput = true;
      for (ssize_t i = 0; i < n; ++i) decoder_.Feed(static_cast<uint8_t>(bytes[i]));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      hungUp_ = true;
    }
  }
  if (!gotInput) decoder_.Elapse(static_cast<int>(NowMs() - start));
  if (tooSmall_) decoder_.DiscardKeys();  // nothing typed counts while the screen is not seen
  while (decoder_.TakeBreak()) breakPending_ = true;
  while (decoder_.TakeSuspend()) suspendPending_ = true;
}

// Acts on the signals that came since the last look: Ctrl-C, stop, continue and resize.
void TerminalHost::ServiceSignals() {
  if (TakeFlag(signalState.interrupted)) breakPending_ = true;
  if (TakeFlag(signalState.stopRequested)) suspendPending_ = true;
  if (suspendPending_) {
    suspendPending_ = false;
    Suspend();
  }
  if (TakeFlag(signalState.continued)) {
    // Continued after a stop this program did not make: the shell may have changed the modes.
    const termios raw = RawModes(saved_);
    tcsetattr(input_, TCSANOW, &raw);
    WriteAll(screen_.Enter());
    CheckWindowSize();
    Draw(true);
  }
  if (TakeFlag(signalState.resized)) {
    CheckWindowSize();
    Draw(true);
  }
}

// Reads the window size; a window below 80x25 gets the notice instead of the screen.
void TerminalHost::CheckWindowSize() {
  winsize size{};
  if (ioctl(output_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  }
  tooSmall_ = columns_ < TerminalOutput::kColumns || rows_ < TerminalOutput::kRows;
  if (!tooSmall_) return;
  decoder_.DiscardKeys();
  WriteAll(screen_.SizeNotice(columns_, rows_));
}

// Hands the terminal back to the shell and stops; once continued, takes it over again.
void TerminalHost::Suspend() {
  Restore(false);
  struct sigaction ours {};
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &ours);
  kill(0, SIGTSTP);  // stops the whole job, as the terminal does, until the shell continues it
  sigaction(SIGTSTP, &ours, nullptr);
  signalState.continued = 0;
  const termios raw = RawModes(saved_);
  tcsetattr(input_, TCSANOW, &raw);
  WriteAll(screen_.Enter());
  CheckWindowSize();
  Draw(true);
}

}  // namespace kb
