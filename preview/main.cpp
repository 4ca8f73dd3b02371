#include <iostream>
#include <string>
#include <vector>

#include "frame/guarded_run.h"
#include "preview/navigator.h"
#include "preview/program.h"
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

// Shows the template's situations in the terminal the program was started from.
int PreviewInTerminal(const kb::TemplateRecord& record, const std::string& name) {
  const std::string_view title = kb::kPreviewProgram.title;
  return RunFullScreen(title, {}, [&](kb::Console& console) {
    kb::FullScreenRun run;
    run.code = kb::GuardedRun(title, run.reports, [&] {
      const kb::BrowseOutcome outcome = kb::BrowseTemplate(console, record, name);
      if (!outcome.failure.empty())
        run.reports.push_back(kb::RuntimeFailureReport(title, outcome.failure));
      return outcome.code;
    });
    return run;
  });
}

}  // namespace

// Shows, draws or checks the chat situations of a screen template.
int main(int argc, char** argv) {
  kb::IgnoreFileSizeSignal();
#ifdef _WIN32
  kb::console_window::UseUtf8Output();
#endif
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return kb::PreviewMain(arguments, std::cout, std::cerr, PreviewInTerminal);
}
