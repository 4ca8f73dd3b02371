#pragma once

#include <string_view>

#include "console/full_screen_run.h"
#include "console/input_options.h"

namespace kb {

// Takes over the Windows console window, runs `run` on a console shown there, gives the window
// back with the last screen kept, then prints the run's reports on standard error. Without a
// console: the German reason, which names the program by its title, on standard error and
// kExitNoTerminal.
int RunInConsoleWindow(std::string_view title, const InputOptions& options,
                       const FullScreenBody& run);

}  // namespace kb
