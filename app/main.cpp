#include <cstdio>
#include <iostream>
#include <string>

#include "app/arguments.h"
#include "app/driver.h"
#include "app/layout_editor.h"
#include "app/wizard.h"
#include "base/file_size_limit.h"
#include "console/program_exit.h"
#include "terminal/terminal_host.h"

namespace {

// Exit code when the program cannot take over a terminal.
constexpr int kNoTerminalExit = 3;

}  // namespace

// Runs the template builder in the terminal it was started from.
int main(int argc, char** argv) {
  kb::IgnoreFileSizeSignal();
  if (const auto code = kb::AnswerDialogueCall({argv + 1, argv + argc}, std::cout, std::cerr))
    return *code;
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
  if (!outcome.cause.empty()) std::fprintf(stderr, "%s\n", outcome.cause.c_str());
  return outcome.code;
}
