#pragma once

#include <functional>
#include <string>

#include "app/program.h"
#include "app/wizard.h"
#include "template/template_file.h"

namespace kb {

// Exit code of a run-time failure (an unexpected file or console error).
inline constexpr int kRuntimeFailureExit = 2;

// The three interactive stages the driver leads the operator through.
struct Stages {
  std::function<WelcomeChoice(Program&)> welcome;
  std::function<WizardChoice(Program&)> wizard;
  std::function<void(Program&, int)> layout;  // lays out one chat situation
};

// How a run ended: its exit code, for a run-time failure what went wrong, and for a failed save
// the German line for standard error that gives its cause.
struct RunOutcome {
  int code = 0;
  std::string failure;
  std::string cause;
};

// The whole run: stages, saving (with the given system calls) and every way of ending.
RunOutcome ProgramDriver(Program& program, const Stages& stages, const FileCalls& calls = {});

// Writes NAME.VLX, the previous one kept as NAME.BAK, and shows the summary; on failure shows so,
// puts the cause line in cause and ends with exit code 1. A Ctrl-Break is acted on until just
// before the new file takes the old one's place (nothing is then written); once it has, the
// summary is completed, the run ends with exit code 0 and the break is dropped.
void SaveTemplate(Program& program, std::string& cause, const FileCalls& calls = {});

}  // namespace kb
