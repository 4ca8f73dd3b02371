#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/dialogue_template.h"
#include "app/termination_hook.h"
#include "app/wizard.h"
#include "console/console.h"
#include "template/record.h"
#include "template/template_file.h"

namespace kb {

// The three interactive stages the driver leads the operator through, each given what it uses.
struct Stages {
  std::function<WelcomeChoice(Console&)> welcome;
  std::function<WizardChoice(Console&, DialogueTemplate&, AnsiPlayer&)> wizard;
  // Lays out one chat situation; false when its screen is missing.
  std::function<bool(Console&, DialoguePlayback&, DialogueTemplate&, LastUsedChoices&, int)> layout;
};

// How a run ended: its exit code, for a failed save the German line for standard error that
// gives its cause, and the German lines (UTF-8) for standard error once the dialogue has ended:
// where the saved template is and what its check finds, or which screen ended the run and where
// it was looked for.
struct RunOutcome {
  int code = 0;
  std::string cause;
  std::vector<std::string> reports;
};

// The whole run: stages, saving (with the given system calls) and every way of ending. A
// run-time failure runs the termination hook and goes on to the caller.
RunOutcome ProgramDriver(Console& console, const Stages& stages, const FileCalls& calls = {});

// The report lines for template NAME (CP437) saved as record: its path on disk and the check's
// findings on the record and its screens, then the command that opens it in the workshop.
std::vector<std::string> SavedTemplateReports(const std::string& name,
                                              const TemplateRecord& record);

// The report line for a dialogue ended by its faulty screen: the reason and the folder searched.
std::string FaultyScreenReport(const DialogueTemplate& target);

// Writes NAME.VLX, the previous one kept as NAME.BAK, and shows the summary; on failure shows so,
// puts the cause line in cause and returns false. A Ctrl-Break is acted on until just before
// the new file takes the old one's place (nothing is then written); once it has, the hook is
// removed, the summary is completed and the break is dropped.
bool SaveDialogueTemplate(Console& console, const DialogueTemplate& target, TerminationHook& hook,
                          std::string& cause, const FileCalls& calls = {});

}  // namespace kb
