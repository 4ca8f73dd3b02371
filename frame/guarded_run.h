#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

// The line for standard error after a run-time failure, for example
// "Kulissenbau-Vorschau: Laufzeitfehler: … (Exit-Code 2)"; title names the program.
std::string RuntimeFailureReport(std::string_view title, std::string_view what);

// Runs body and returns its exit code. A ProgramExit ends with its code; std::bad_alloc and
// every other exception end with kExitRuntimeFailure, their report line added to reports.
int GuardedRun(std::string_view title, std::vector<std::string>& reports,
               const std::function<int()>& body);

// GuardedRun for a run outside the terminal: the report lines go to err at once.
int GuardedRun(std::string_view title, std::ostream& err, const std::function<int()>& body);

}  // namespace kb
