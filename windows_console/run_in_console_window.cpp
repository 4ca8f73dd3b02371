#include "windows_console/run_in_console_window.h"

#include "console/program_exit.h"
#include "system/console_device.h"
#include "windows_console/console_window_host.h"

namespace kb {

int RunInConsoleWindow(std::string_view title, const InputOptions& options,
                       const FullScreenBody& run) {
  std::string problem;
  auto host = ConsoleWindowHost::Open(title, options, problem);
  if (!host) {
    console_window::WriteErrorLine(problem);
    return kExitNoTerminal;
  }
  Console console(*host);
  const FullScreenRun outcome = run(console);
  host->Finish(console.View());
  // A closed window after the last key wait: what was done stays, but it is no success.
  const int unheeded = host->UnheededEnd();
  for (const std::string& line : outcome.reports) console_window::WriteErrorLine(line);
  return outcome.code == kExitOk && unheeded != 0 ? unheeded : outcome.code;
}

}  // namespace kb
