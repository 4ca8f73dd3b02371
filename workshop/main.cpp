#include <iostream>
#include <string>
#include <vector>

#include "system/file_size_limit.h"
#ifdef _WIN32
#include "system/console_device.h"
#include "windows_console/run_in_console_window.h"
#else
#include "terminal/run_in_terminal.h"
#endif
#include "workshop/program.h"

namespace {

// The full-screen run: in the Windows console window, or in the terminal.
#ifdef _WIN32
constexpr auto RunFullScreen = kb::RunInConsoleWindow;
#else
constexpr auto RunFullScreen = kb::RunInTerminal;
#endif

// Runs the workshop in the terminal it was started from, mouse reporting on while it lasts.
int WorkshopInTerminal(kb::OpenedTemplate& opened) {
  kb::InputOptions options;
  options.mouse = true;
  options.controlKeysAsKeys = true;
  options.shiftArrows = true;
  const std::string_view title = kb::kWorkshopProgram.title;
  return RunFullScreen(title, options, [&](kb::Console& console) {
    kb::FullScreenRun run;
    run.code = kb::GuardedWorkshopRun(console, opened, run.reports);
    return run;
  });
}

}  // namespace

// Opens a screen template and lets the sysop change it directly, with keys and the mouse.
int main(int argc, char** argv) {
  kb::IgnoreFileSizeSignal();
#ifdef _WIN32
  kb::console_window::UseUtf8Output();
#endif
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return kb::WorkshopMain(arguments, std::cout, std::cerr, WorkshopInTerminal);
}
