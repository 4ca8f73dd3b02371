#include <cstdio>
#include <string>

#include "app/driver.h"
#include "app/layout_editor.h"
#include "app/wizard.h"
#include "console/program_exit.h"
#include "terminal/terminal_host.h"

namespace {

// Exit code when the program cannot take over a terminal.
constexpr int kNoTerminalExit = 3;

}  // namespace

// Runs the template builder in the terminal it was started from.
int main() {
  std::string problem;
  auto host = kb::TerminalHost::Open(problem);
  if (!host) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kNoTerminalExit;
  }
  kb::Console console(*host);
  kb::Program program(console);
  const kb::Stages stages{kb::WelcomeScreen, kb::TemplateWizard, kb::LayoutEditor};
  kb::RunOutcome outcome = kb::ProgramDriver(program, stages);
  host->Finish(console.View());
  if (!outcome.failure.empty())
    std::fprintf(stderr, "Kulissenbau: Laufzeitfehler: %s (Exit-Code %d)\n",
                 outcome.failure.c_str(), outcome.code);
  return outcome.code;
}
