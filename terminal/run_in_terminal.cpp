#include "terminal/run_in_terminal.h"

#include <cstdio>

#include "console/program_exit.h"

namespace kb {

int RunInTerminal(std::string_view title, const InputOptions& options, const FullScreenBody& run) {
  std::string problem;
  auto host = TerminalHost::Open(title, problem, options);
  if (!host) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kExitNoTerminal;
  }
  Console console(*host);
  const FullScreenRun outcome = run(console);
  host->Finish(console.View());
  // A signal that came after the last key wait: what was done stays, but it is no success.
  const int unheeded = host->UnheededEnd();
  for (const std::string& line : outcome.reports) std::fprintf(stderr, "%s\n", line.c_str());
  return outcome.code == kExitOk && unheeded != 0 ? unheeded : outcome.code;
}

}  // namespace kb
