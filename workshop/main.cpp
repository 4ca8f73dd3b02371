#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/file_size_limit.h"
#include "console/console.h"
#include "terminal/terminal_host.h"
#include "workshop/program.h"

namespace {

// Runs the workshop in the terminal it was started from, mouse reporting on while it lasts.
int WorkshopInTerminal(kb::OpenedTemplate& opened) {
  std::string problem;
  kb::TerminalOptions options;
  options.mouse = true;
  options.controlKeysAsKeys = true;
  options.shiftArrows = true;
  auto host = kb::TerminalHost::Open(problem, options);
  if (!host) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kb::kWorkshopNoTerminal;
  }
  kb::Console console(*host);
  const kb::WorkshopOutcome outcome = kb::RunWorkshop(console, opened);
  host->Finish(console.View());
  if (!outcome.report.empty()) std::fprintf(stderr, "%s\n", outcome.report.c_str());
  return outcome.code;
}

}  // namespace

// Opens a screen template and lets the sysop change it directly, with keys and the mouse.
int main(int argc, char** argv) {
  kb::IgnoreFileSizeSignal();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return kb::WorkshopMain(arguments, std::cout, std::cerr, WorkshopInTerminal);
}
