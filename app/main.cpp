#include <iostream>
#include <string>

#include "app/arguments.h"
#include "app/driver.h"
#include "app/layout_editor.h"
#include "app/wizard.h"
#include "frame/guarded_run.h"
#include "system/file_size_limit.h"
#ifdef _WIN32
#include "system/console_device.h"
#include "windows_console/run_in_console_window.h"
#else
#include "terminal/run_in_terminal.h"
#endif

namespace {

// The full-screen run: in the Windows console window, or in the terminal.
#ifdef _WIN32
constexpr auto RunFullScreen = kb::RunInConsoleWindow;
#else
constexpr auto RunFullScreen = kb::RunInTerminal;
#endif

// The dialogue from the welcome screen to the saved template, with its reports for stderr.
kb::FullScreenRun RunDialogue(kb::Console& console) {
  const kb::Stages stages{kb::WelcomeScreen, kb::TemplateWizard, kb::LayoutEditor};
  kb::FullScreenRun run;
  run.code = kb::GuardedRun(kb::kDialogueProgram.title, run.reports, [&] {
    const kb::RunOutcome outcome = kb::ProgramDriver(console, stages);
    if (!outcome.cause.empty()) run.reports.push_back(outcome.cause);
    run.reports.insert(run.reports.end(), outcome.reports.begin(), outcome.reports.end());
    return outcome.code;
  });
  return run;
}

}  // namespace

// Runs the template builder in the terminal it was started from.
int main(int argc, char** argv) {
  kb::IgnoreFileSizeSignal();
#ifdef _WIN32
  kb::console_window::UseUtf8Output();
#endif
  if (const auto code = kb::AnswerDialogueCall({argv + 1, argv + argc}, std::cout, std::cerr))
    return *code;
  return RunFullScreen(kb::kDialogueProgram.title, {}, RunDialogue);
}
