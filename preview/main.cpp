#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/file_size_limit.h"
#include "console/console.h"
#include "preview/navigator.h"
#include "preview/program.h"
#include "terminal/terminal_host.h"

namespace {

// Shows the template's situations in the terminal the program was started from.
int PreviewInTerminal(const kb::TemplateRecord& record, const std::string& name) {
  std::string problem;
  auto host = kb::TerminalHost::Open(problem);
  if (!host) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kb::kExitNoTerminal;
  }
  kb::Console console(*host);
  const kb::BrowseOutcome outcome = kb::BrowseTemplate(console, record, name);
  host->Finish(console.View());
  if (!outcome.failure.empty())
    std::fprintf(stderr, "Laufzeitfehler: %s (Exit-Code %d)\n", outcome.failure.c_str(),
                 outcome.code);
  return outcome.code;
}

}  // namespace

// Shows, draws or checks the chat situations of a screen template.
int main(int argc, char** argv) {
  kb::IgnoreFileSizeSignal();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return kb::PreviewMain(arguments, std::cout, std::cerr, PreviewInTerminal);
}
