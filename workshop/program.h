#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/program_exit.h"
#include "frame/program_call.h"
#include "workshop/open.h"

namespace kb {

// The workshop's names: its command and the title of its messages.
inline constexpr ProgramName kWorkshopProgram{"kulissenbau-werkstatt", "Kulissenbau-Werkstatt"};

// The workshop takes one NAME and no option of its own.
inline const CallRules kWorkshopCallRules{true, {}};

// The German usage text, with the keys' summary and the exit codes.
std::string WorkshopUsage();

// How a run in the terminal ended: the exit code and a German line for standard error.
struct WorkshopOutcome {
  int code = kExitOk;
  std::string report;  // UTF-8; empty when there is nothing to say
  // Lines about NAME.SAV found at the start (UTF-8), said before report.
  std::vector<std::string> notes;
};

// Runs the workshop on a console: tells of a broken NAME.SAV, offers a usable one (Esc opens the
// template and keeps NAME.SAV, Ctrl-C ends with nothing changed) and edits until the end. On
// SIGTERM or SIGHUP (a ProgramExit from the host) and on a run-time failure (an exception, which
// then goes on to the caller) unsaved changes are kept in NAME.SAV, a NAME.SAV that is not this
// run's moved aside first (see KeepEdit); outcome is filled in either way and says where.
void RunWorkshop(Console& console, OpenedTemplate& opened, WorkshopOutcome& outcome);

// RunWorkshop in the programs' guarded run; the exit code, and the lines for standard error
// added to reports: a run-time failure's report, then the workshop's own.
int GuardedWorkshopRun(Console& console, OpenedTemplate& opened, std::vector<std::string>& reports);

// The interactive part of the program, given the opened template; returns the exit code.
using InteractiveWorkshop = std::function<int(OpenedTemplate& opened)>;

// The whole program but the terminal: arguments, --help, --version, opening; the exit code.
int WorkshopMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 const InteractiveWorkshop& interactive);

}  // namespace kb
