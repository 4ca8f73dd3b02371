#include "system/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <vector>

namespace kb {
namespace {

// The signals that end a process by default and end a full-screen run cleanly, as SIGTERM does.
std::vector<int> EndingSignals() {
  std::vector<int> all = {SIGHUP,  SIGTERM, SIGUSR1,   SIGUSR2, SIGPIPE,   SIGALRM,
                          SIGXCPU, SIGPROF, SIGVTALRM, SIGIO,   SIGSTKFLT, SIGPWR};
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) all.push_back(signo);
  return all;
}

// Counts the calls of the handler that was in place before the signals were taken.
volatile sig_atomic_t earlierCalls = 0;
// The handler that was there before: it only counts.
void EarlierHandler(int) {
  earlierCalls = earlierCalls + 1;
}

// True when the descriptor has something to read at once.
bool Readable(int fd) {
  pollfd wanted{fd, POLLIN, 0};
  return poll(&wanted, 1, 0) == 1;
}

// A pty whose terminal side the signals are taken for.
struct TakenSignals {
  TakenSignals() {
    EXPECT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(ReadModes(terminal, saved));
    EXPECT_TRUE(signals::Take(terminal, terminal, saved));
  }
  ~TakenSignals() {
    signals::Give();
    close(master);
    close(terminal);
  }
  int master = -1;
  int terminal = -1;
  TerminalModes saved;
};

TEST(SignalsTest, EveryEndingSignalWakesTheKeyWaitAndIsTheEndOfTheRun) {
  for (const int signo : EndingSignals()) {
    SCOPED_TRACE(signo);
    TakenSignals taken;
    EXPECT_EQ(signals::TerminatedBy(), 0);
    raise(signo);
    EXPECT_EQ(signals::TerminatedBy(), signo);
    EXPECT_TRUE(Readable(signals::WakeDescriptor()));
    signals::DrainWake();
    EXPECT_FALSE(Readable(signals::WakeDescriptor()));
  }
}

TEST(SignalsTest, TheFirstEndingSignalIsTheOneTheRunEndsWith) {
  TakenSignals taken;
  raise(SIGUSR2);
  raise(SIGTERM);
  EXPECT_EQ(signals::TerminatedBy(), SIGUSR2);
  EXPECT_FALSE(signals::TakeInterrupt());
}

TEST(SignalsTest, GiveHandsEveryEndingSignalBackToTheEarlierHandler) {
  const std::vector<int> all = EndingSignals();
  std::vector<struct sigaction> before(all.size());
  for (size_t k = 0; k < all.size(); ++k) {
    struct sigaction counting {};
    counting.sa_handler = EarlierHandler;
    sigemptyset(&counting.sa_mask);
    sigaction(all[k], &counting, &before[k]);
  }
  {
    TakenSignals taken;
    raise(SIGUSR1);
    EXPECT_EQ(earlierCalls, 0);  // the taken handler had it
  }
  earlierCalls = 0;
  for (const int signo : all) raise(signo);
  EXPECT_EQ(earlierCalls, static_cast<sig_atomic_t>(all.size()));
  for (size_t k = 0; k < all.size(); ++k) sigaction(all[k], &before[k], nullptr);
}

}  // namespace
}  // namespace kb
