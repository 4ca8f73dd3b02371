#pragma once

#include <string_view>

#include "system/terminal_device.h"

namespace kb {

// The signals of a full-screen run, for the one open terminal host: Ctrl-C, resize, stop,
// continue and every signal that ends a process by default without a crash (SIGTERM, SIGHUP,
// SIGUSR1, SIGXCPU, SIGPIPE, the real-time signals, ...) only set flags and wake the key wait;
// a crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT, SIGTRAP, SIGSYS) restores the
// terminal, then hands the signal on to the handler that was there before (or the default action).
// The state is process-wide, as signals are; only one set of handlers is in place at a time.
namespace signals {

// Takes the signals over for a terminal whose modes before the run were `saved`. False when
// the handlers are already taken.
bool Take(int input, int output, const TerminalModes& saved);
// Gives the signals back to the handlers that were there before.
void Give();
bool Taken();

// The descriptor that becomes readable when a signal came; DrainWake empties it.
int WakeDescriptor();
void DrainWake();

// True once for each kind of signal since the last call.
bool TakeInterrupt();
bool TakeStopRequest();
bool TakeContinued();
bool TakeResize();
// The first signal that ends the run (SIGTERM, SIGHUP, SIGUSR1, ...) once one came, else 0.
int TerminatedBy();

// The number of SIGHUP, for the exit code of a run whose terminal went away.
inline constexpr int kHangUp = 1;

// Stops the whole job, as the terminal's suspend key does, until the shell continues it; the
// handlers stay in place.
void StopJob();

// What the terminal shows when its modes could not be given back, after a crash or at the end.
inline constexpr char kModesNotRestoredHint[] =
    "\r\nDas Terminal lie\xc3\x9f sich nicht zur\xc3\xbc"
    "cksetzen; bitte \"stty sane\" eingeben.\r\n";

// What a crash writes to the terminal before the modes are restored. WriteTo runs in the
// signal handler: it makes only async-signal-safe calls and allocates nothing.
class Farewell {
 public:
  virtual void WriteTo(int output) = 0;

 protected:
  ~Farewell() = default;
};

// Names the farewell a crash writes (nullptr: none); it stays in use until Give.
void KeepFarewell(Farewell* farewell);

}  // namespace signals
}  // namespace kb
