#include "system/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "system/posix/tty_modes.h"
#include "system/write_fully.h"

namespace kb::signals {
namespace {

static_assert(kHangUp == SIGHUP, "SIGHUP has the same number on every POSIX system");

constexpr int kFlagSignals[] = {SIGINT, SIGWINCH, SIGCONT, SIGTSTP};
// The signals whose default action ends the process and that end the run cleanly, as SIGTERM
// does; the real-time signals SIGRTMIN..SIGRTMAX join them (their range is known at run time).
constexpr int kEndingSignals[] = {
    SIGTERM,   SIGHUP, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,
                                 SIGILL,  SIGQUIT, SIGTRAP, SIGSYS};
// One more than the highest signal number: the size of a table indexed by signal.
constexpr int kSignalLimit = NSIG;

// What the handlers share with the open host: the flags they set, the pipe that wakes the key
// wait, and what a crash needs to restore the terminal (saved modes and the farewell that
// leaves the alternate screen and prints the last screen). Handlers only set flags, write to the
// pipe or the terminal and restore the modes: all async-signal-safe.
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
  std::atomic<Farewell*> farewell{nullptr};
  // The actions that were in place before, by signal number.
  struct sigaction previous[kSignalLimit];
};

SignalState state;

// Wakes the key wait; keeps errno as the interrupted code had it.
void Wake() {
  const int saved = errno;
  const char byte = 1;
  if (state.wakeWrite >= 0) (void)!write(state.wakeWrite, &byte, 1);
  errno = saved;
}

// Notes an interrupt, an end, a resize, a continue or a stop request for the key wait.
void OnFlagSignal(int signo) {
  switch (signo) {
    case SIGINT:
      state.interrupted = 1;
      break;
    case SIGWINCH:
      state.resized = 1;
      break;
    case SIGCONT:
      state.continued = 1;
      break;
    case SIGTSTP:
      state.stopRequested = 1;
      break;
    default:
      break;
  }
  Wake();
}

// Notes the signal that ends the run; the first one is the one the run ends with.
void OnEndingSignal(int signo) {
  if (state.terminatedBy == 0) state.terminatedBy = signo;
  Wake();
}

// Leaves the alternate screen, prints the last screen and restores the modes; when the modes
// cannot be restored, says how to mend the terminal.
void RestoreAfterCrash() {
  if (Farewell* farewell = state.farewell.load(); farewell != nullptr)
    farewell->WriteTo(state.output);
  if (!SetTerminalModes(state.input, TCSADRAIN, state.saved))
    WriteFully(state.output, kModesNotRestoredHint, sizeof kModesNotRestoredHint - 1);
}

// Restores the terminal after a crash, then gives the signal to the handler that was there
// before (a sanitizer's report, for example) or to the default action.
void OnCrashSignal(int signo, siginfo_t* info, void*) {
  const int saved = errno;
  if (state.open) {
    RestoreAfterCrash();
    state.open = 0;
  }
  struct sigaction next = state.previous[signo];
  if (!(next.sa_flags & SA_SIGINFO) && next.sa_handler == SIG_IGN) next.sa_handler = SIG_DFL;
  sigaction(signo, &next, nullptr);
  // A fault the processor raised happens again when this handler returns, and then reaches the
  // next handler with its real details; any other signal is sent again, delivered on return.
  const bool fault = signo == SIGSEGV || signo == SIGBUS || signo == SIGFPE || signo == SIGILL;
  if (!fault || info == nullptr || info->si_code <= 0) raise(signo);
  errno = saved;
}

// Puts `handler` in place for the signal and keeps the action that was there before.
void Install(int signo, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signo, &action, &state.previous[signo]);
}

// Puts the crash handler in place for the signal and keeps the action that was there before.
void InstallCrash(int signo) {
  struct sigaction action {};
  action.sa_sigaction = OnCrashSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  sigaction(signo, &action, &state.previous[signo]);
}

// Calls `each` with every signal the handlers take: flags, ends (the real-time ones too), crashes.
template <typename Each>
void ForEachTakenSignal(Each each) {
  for (const int signo : kFlagSignals) each(signo);
  for (const int signo : kEndingSignals) each(signo);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX && signo < kSignalLimit; ++signo) each(signo);
  for (const int signo : kCrashSignals) each(signo);
}

// True for the signals that end the run cleanly.
bool IsEnding(int signo) {
  for (const int ending : kEndingSignals)
    if (ending == signo) return true;
  return signo >= SIGRTMIN && signo <= SIGRTMAX;
}

// True for the signals that only set a flag and wake the key wait.
bool IsFlag(int signo) {
  for (const int flag : kFlagSignals)
    if (flag == signo) return true;
  return false;
}

void InstallHandlers() {
  ForEachTakenSignal([](int signo) {
    if (IsFlag(signo))
      Install(signo, OnFlagSignal);
    else if (IsEnding(signo))
      Install(signo, OnEndingSignal);
    else
      InstallCrash(signo);
  });
}

void RestoreHandlers() {
  ForEachTakenSignal([](int signo) { sigaction(signo, &state.previous[signo], nullptr); });
}

// Takes the value of a signal flag and clears it.
bool TakeFlag(volatile sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

bool Take(int input, int output, const TerminalModes& saved) {
  if (state.open) return false;
  int pipeEnds[2] = {-1, -1};
  if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) == 0) {
    state.wakeRead = pipeEnds[0];
    state.wakeWrite = pipeEnds[1];
  }
  state.input = input;
  state.output = output;
  std::memcpy(&state.saved, saved.bytes(), sizeof state.saved);
  state.interrupted = 0;
  state.terminatedBy = 0;
  state.resized = 0;
  state.continued = 0;
  state.stopRequested = 0;
  state.farewell = nullptr;
  state.open = 1;
  InstallHandlers();
  return true;
}

void Give() {
  if (!state.open) return;
  state.open = 0;
  state.farewell = nullptr;
  RestoreHandlers();
  close(state.wakeRead);
  close(state.wakeWrite);
  state.wakeRead = state.wakeWrite = -1;
}

bool Taken() {
  return state.open != 0;
}

int WakeDescriptor() {
  return state.wakeRead;
}

void DrainWake() {
  char bytes[64];
  while (read(state.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

bool TakeInterrupt() {
  return TakeFlag(state.interrupted);
}
bool TakeStopRequest() {
  return TakeFlag(state.stopRequested);
}
bool TakeContinued() {
  return TakeFlag(state.continued);
}
bool TakeResize() {
  return TakeFlag(state.resized);
}
int TerminatedBy() {
  return state.terminatedBy;
}

void StopJob() {
  struct sigaction ours {};
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &ours);
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

void KeepFarewell(Farewell* farewell) {
  state.farewell = farewell;
}

}  // namespace kb::signals
