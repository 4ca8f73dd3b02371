#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "terminal/terminal_host.h"

namespace kb {

// How a full-screen run ended: its exit code and the lines (UTF-8) for standard error.
struct TerminalRun {
  int code = 0;
  std::vector<std::string> reports;
};

// Takes over the terminal, runs `run` on a console shown there, restores the terminal with the
// last screen kept, then prints the run's reports on standard error. Without a terminal: the
// German reason, which names the program by its title, on standard error and kExitNoTerminal.
int RunInTerminal(std::string_view title, const InputOptions& options,
                  const std::function<TerminalRun(Console&)>& run);

}  // namespace kb
