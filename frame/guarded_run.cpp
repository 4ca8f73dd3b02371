/*
 * Turns whatever leaves a program's body, a return value or an exception, into an exit code, and
 * failures into German report lines. The stream overload collects its lines through the vector
 * overload, so both share one mapping.
 */
#include "frame/guarded_run.h"

#include <exception>
#include <new>

#include "console/program_exit.h"

namespace kb {

std::string RuntimeFailureReport(std::string_view title, std::string_view what) {
  return std::string(title) + ": Laufzeitfehler: " + std::string(what) + " (Exit-Code " +
         std::to_string(kExitRuntimeFailure) + ")";
}

int GuardedRun(std::string_view title, std::vector<std::string>& reports,
               const std::function<int()>& body) {
  // The order of the handlers matters: std::bad_alloc derives from std::exception, so behind that
  // handler its own text would never be used.
  try {
    return body();
  } catch (const ProgramExit& exit) {
    return exit.code;
  } catch (const std::bad_alloc&) {
    reports.push_back(RuntimeFailureReport(title, "nicht genug Arbeitsspeicher"));
  } catch (const std::exception& failure) {
    reports.push_back(RuntimeFailureReport(title, failure.what()));
  } catch (...) {
    reports.push_back(RuntimeFailureReport(title, "unbekannte Ausnahme"));
  }
  return kExitRuntimeFailure;
}

int GuardedRun(std::string_view title, std::ostream& err, const std::function<int()>& body) {
  std::vector<std::string> reports;
  const int code = GuardedRun(title, reports, body);
  for (const std::string& line : reports) err << line << "\n";
  return code;
}

}  // namespace kb
