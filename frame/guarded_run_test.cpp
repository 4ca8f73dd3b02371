/*
 * Sends a return value and several kinds of exception through GuardedRun and compares exit code
 * and report text, first with the stream overload, then with the one that fills a vector.
 */
#include "frame/guarded_run.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

#include "base/system_error.h"
#include "console/program_exit.h"

namespace kb {
namespace {

TEST(GuardedRun, EveryWayOutGivesItsCodeAndReport) {
  const struct {
    const char* what;
    std::function<int()> body;
    // Plain numbers instead of kExitRuntimeFailure, so a changed constant fails here.
    int code;
    // Empty where nothing may be written: a normal end and a ProgramExit stay silent even when
    // their code is not 0.
    const char* report;
  } cases[] = {
      {"a normal end", [] { return 7; }, 7, ""},
      {"a ProgramExit", []() -> int { throw ProgramExit{143}; }, 143, ""},
      {"a run-time failure", []() -> int { throw RuntimeFailure("Lesefehler in X.1"); }, 2,
       "Kulissenbau-Test: Laufzeitfehler: Lesefehler in X.1 (Exit-Code 2)\n"},
      {"too little memory", []() -> int { throw std::bad_alloc(); }, 2,
       "Kulissenbau-Test: Laufzeitfehler: nicht genug Arbeitsspeicher (Exit-Code 2)\n"},
      {"another exception", []() -> int { throw std::logic_error("kaputt"); }, 2,
       "Kulissenbau-Test: Laufzeitfehler: kaputt (Exit-Code 2)\n"},
      {"anything else", []() -> int { throw 5; }, 2,
       "Kulissenbau-Test: Laufzeitfehler: unbekannte Ausnahme (Exit-Code 2)\n"},
  };
  for (const auto& c : cases) {
    // A fresh stream per case keeps one case's report out of the next comparison.
    std::ostringstream err;
    EXPECT_EQ(GuardedRun("Kulissenbau-Test", err, c.body), c.code) << c.what;
    EXPECT_EQ(err.str(), c.report) << c.what;
  }
}

TEST(GuardedRun, KeepsTheReportsForAfterTheTerminalIsRestored) {
  // The entry already there shows that reports are appended, not replaced.
  std::vector<std::string> reports{"vorher"};
  EXPECT_EQ(GuardedRun("Kulissenbau", reports, []() -> int { throw std::bad_alloc(); }),
            kExitRuntimeFailure);
  EXPECT_EQ(reports,
            (std::vector<std::string>{"vorher",
                                      "Kulissenbau: Laufzeitfehler: nicht genug Arbeitsspeicher "
                                      "(Exit-Code 2)"}));
}

}  // namespace
}  // namespace kb
