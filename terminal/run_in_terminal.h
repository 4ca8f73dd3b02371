#pragma once

#include <string_view>

#include "console/full_screen_run.h"
#include "terminal/terminal_host.h"

namespace kb {

// Takes over the terminal, runs `run` on a console shown there, restores the terminal with the
// last screen kept, then prints the run's reports on standard error. Without a terminal: the
// German reason, which names the program by its title, on standard error and kExitNoTerminal.
int RunInTerminal(std::string_view title, const InputOptions& options, const FullScreenBody& run);

}  // namespace kb
