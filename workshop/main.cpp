#include <iostream>
#include <string>
#include <vector>

#include "system/file_size_limit.h"
#include "terminal/run_in_terminal.h"
#include "workshop/program.h"

namespace {

// Runs the workshop in the terminal it was started from, mouse reporting on while it lasts.
int WorkshopInTerminal(kb::OpenedTemplate& opened) {
  kb::InputOptions options;
  options.mouse = true;
  options.controlKeysAsKeys = true;
  options.shiftArrows = true;
  const std::string_view title = kb::kWorkshopProgram.title;
  return kb::RunInTerminal(title, options, [&](kb::Console& console) {
    kb::FullScreenRun run;
    run.code = kb::GuardedWorkshopRun(console, opened, run.reports);
    return run;
  });
}

}  // namespace

// Opens a screen template and lets the sysop change it directly, with keys and the mouse.
int main(int argc, char** argv) {
  kb::IgnoreFileSizeSignal();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return kb::WorkshopMain(arguments, std::cout, std::cerr, WorkshopInTerminal);
}
