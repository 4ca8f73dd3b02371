// Time from a key to the program's answer on a real pseudo terminal: a built program is started
// on the bundled demo screens, gets 200 keys one after the other, and for each the time to the
// first output byte and to the end of the update (the last byte before 2 ms of quiet) is taken.
// Prints median and 99th percentile of both, per program.
//
//   bench_key_latency                       the programs built with it (see bench/CMakeLists.txt)
//   bench_key_latency [--arrows] PROGRAM    one program, started as "PROGRAM DEMO"
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/sample_records.h"

namespace {

constexpr int kKeys = 200;
constexpr int kQuietMs = 2;            // no output for this long ends an update
constexpr int kAnswerTimeoutMs = 500;  // a key without any answer by then counts as lost

// One program to measure and the pair of keys it gets in turn.
struct Run {
  std::string program;
  bool arrows = false;  // Down/Up instead of PgDn/PgUp
};

// Microseconds of the monotonic clock.
int64_t NowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A scratch folder with DEMO.1 to DEMO.10 and a sound DEMO.VLX for ten users.
std::filesystem::path MakeDemoFolder() {
  char pattern[] = "/tmp/kb-latency-XXXXXX";
  const std::filesystem::path folder = mkdtemp(pattern);
  for (int s = 1; s <= kb::kSituations; ++s) {
    const std::string name = "DEMO." + std::to_string(s);
    std::filesystem::copy_file(std::filesystem::path(KB_EXAMPLES_DIR) / name, folder / name);
  }
  kb::WriteRecordFile((folder / "DEMO.VLX").string(), kb::SoundRecord(kb::kMaxUsers));
  return folder;
}

// Reads what the program wrote until it has been quiet for `quietMs` after the last byte (read
// here or, when given, at `last`), or `limitMs` passed without any; returns the time of the last
// byte, or 0 when nothing came.
int64_t ReadUntilQuiet(int master, int quietMs, int limitMs, int64_t last = 0) {
  const int64_t start = NowUs();
  char buffer[65536];
  for (;;) {
    const int64_t now = NowUs();
    int wait = last == 0 ? limitMs - static_cast<int>((now - start) / 1000) : quietMs;
    if (wait <= 0) return last;
    if (last != 0) {
      const int64_t quietSoFar = now - last;
      if (quietSoFar >= quietMs * 1000) return last;
      wait = static_cast<int>((quietMs * 1000 - quietSoFar + 999) / 1000);
    }
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, wait) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return last;
    last = NowUs();
  }
}

// The value at the given fraction of the sorted samples.
double Percentile(std::vector<int64_t> samples, double fraction) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t at = std::min(samples.size() - 1, static_cast<size_t>(fraction * samples.size()));
  return static_cast<double>(samples[at]) / 1000.0;
}

// Starts the program on a pty in the folder, sends the keys and prints the figures.
bool Measure(const Run& run, const std::filesystem::path& folder) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return false;
  }
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("COLORTERM");
    execl(run.program.c_str(), run.program.c_str(), "DEMO", static_cast<char*>(nullptr));
    _exit(127);
  }
  ReadUntilQuiet(master, 200, 5000);  // the first screen
  const char* forth = run.arrows ? "\x1b[B" : "\x1b[6~";
  const char* back = run.arrows ? "\x1b[A" : "\x1b[5~";
  std::vector<int64_t> first;
  std::vector<int64_t> whole;
  int lost = 0;
  char buffer[65536];
  for (int k = 0; k < kKeys; ++k) {
    const char* key = k % 2 == 0 ? forth : back;
    const int64_t sent = NowUs();
    if (write(master, key, std::char_traits<char>::length(key)) < 0) break;
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, kAnswerTimeoutMs) <= 0 || read(master, buffer, sizeof buffer) <= 0) {
      ++lost;
      continue;
    }
    const int64_t answered = NowUs();
    const int64_t last = ReadUntilQuiet(master, kQuietMs, kAnswerTimeoutMs, answered);
    first.push_back(answered - sent);
    whole.push_back(last - sent);
  }
  kill(child, SIGTERM);
  ReadUntilQuiet(master, 50, 2000);
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  std::printf("%s (%s, %d keys, %d without answer):\n", run.program.c_str(),
              run.arrows ? "Down/Up" : "PgDn/PgUp", kKeys, lost);
  std::printf("  first byte      median %7.3f ms   p99 %7.3f ms\n", Percentile(first, 0.5),
              Percentile(first, 0.99));
  std::printf("  update complete median %7.3f ms   p99 %7.3f ms   (ends at %d ms quiet)\n",
              Percentile(whole, 0.5), Percentile(whole, 0.99), kQuietMs);
  return lost < kKeys;
}

// The runs the build names: the preview with PgDn/PgUp, the workshop with arrows when built.
std::vector<Run> BuiltRuns() {
  std::vector<Run> runs{{KB_LATENCY_PROGRAM, false}};
#ifdef KB_LATENCY_WORKSHOP
  runs.push_back({KB_LATENCY_WORKSHOP, true});
#endif
  return runs;
}

}  // namespace

// Measures the key latency of the built programs, or of the one on the command line.
int main(int argc, char** argv) {
  std::vector<Run> runs;
  bool arrows = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--arrows")
      arrows = true;
    else
      runs.push_back({argument, arrows});
  }
  if (runs.empty()) runs = BuiltRuns();
  signal(SIGPIPE, SIG_IGN);
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::filesystem::path folder = MakeDemoFolder();
  bool good = true;
  for (const Run& run : runs) good = Measure(run, folder) && good;
  std::filesystem::remove_all(folder);
  return good ? 0 : 1;
}
