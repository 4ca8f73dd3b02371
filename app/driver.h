#pragma once

#include <functional>
#include <string>

#include "app/program.h"
#include "app/wizard.h"

namespace kb {

// Exit code of a run-time failure (an unexpected file or console error).
inline constexpr int kRuntimeFailureExit = 2;

// The three interactive stages the driver leads the operator through.
struct Stages {
  std::function<WelcomeChoice(Program&)> welcome;
  std::function<WizardChoice(Program&)> wizard;
  std::function<void(Program&, int)> layout;  // lays out one chat situation
};

// How a run ended: its exit code and, for a run-time failure, what went wrong.
struct RunOutcome {
  int code = 0;
  std::string failure;
};

// The whole run: stages, saving and every way of ending.
RunOutcome ProgramDriver(Program& program, const Stages& stages);

// Writes NAME.VLX and shows the summary, or the failure and exit code 1.
void SaveTemplate(Program& program);

}  // namespace kb
