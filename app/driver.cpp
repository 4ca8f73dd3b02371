#include "app/driver.h"

#include "app/banner.h"
#include "base/cp437.h"
#include "base/system_error.h"
#include "console/program_exit.h"
#include "system/file_names.h"
#include "template/template_file.h"
#include "widgets/colours.h"

namespace kb {
namespace {

// The operator's abort: the banner on a cleared screen, then the hook goes; exit code 0.
RunOutcome Abort(Console& console, TerminationHook& hook) {
  ShowAbortScreen(console);
  hook.Remove();
  return {kExitOk, ""};
}

// The run from the first stage to the saved template.
RunOutcome RunStages(Console& console, TerminationHook& hook, const Stages& stages,
                     const FileCalls& calls, std::string& cause) {
  DialogueTemplate target;
  ClearTemplate(target.record);
  DialoguePlayback playback(console);
  if (stages.welcome(console) == WelcomeChoice::kAbort) return Abort(console, hook);
  for (;;) {
    const WizardChoice choice = stages.wizard(console, target, playback.Player());
    if (choice == WizardChoice::kAbort) return Abort(console, hook);
    if (choice == WizardChoice::kGoOn) break;
  }
  LastUsedChoices last;
  ApplyLayoutDefaults(target.record, last);
  for (int s = 1; s <= target.record.MaxUsers; ++s) {
    if (!stages.layout(console, playback, target, last, s)) {
      hook.Remove();
      return {kExitScreenMissing, ""};
    }
  }
  const bool saved = SaveDialogueTemplate(console, target, hook, cause, calls);
  hook.Remove();
  return {saved ? kExitOk : kExitSaveFailed, cause};
}

// Runs the hook for a failure the program did not handle; a Ctrl-Break meanwhile is dropped.
void RunHookForFailure(Console& console, TerminationHook& hook) {
  try {
    hook.Run(console);
  } catch (const ProgramExit&) {
  }
}

// Puts a line as PutLine does, without acting on a Ctrl-Break: for the summary of a saved
// template. The text holds none of BEL, BS, LF and CR.
void PutLineAfterSave(Console& console, std::string_view text) {
  if (!text.empty())
    console.PutTextRunUnchecked(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  console.PutControlUnchecked(13);
  console.PutControlUnchecked(10);
}

}  // namespace

bool SaveDialogueTemplate(Console& console, const DialogueTemplate& target, TerminationHook& hook,
                          std::string& cause, const FileCalls& calls) {
  const std::string& name = target.name;
  console.SetAttribute(colours::kNormal);
  console.ClearScreen();
  console.PutText("Template abspeichern...");
  SaveOptions options;
  options.backupPath = TemplateBackupPath(name);
  options.lastChance = [&console] { console.CheckBreakNow(); };
  options.calls = calls;
  const SaveResult saved = WriteTemplateFile(target.record, TemplatePath(name), options);
  if (!saved) {
    cause = "Kulissenbau: Konnte " + ShownName(name + ".VLX") +
            " nicht abspeichern: " + DescribeSystemError(saved.operation, saved.error) + ".";
    console.PutLine("FEHLER!");
    console.PutLine("");
    console.PutLine("Konnte Templatedatei " + name + ".VLX nicht abspeichern!");
    return false;
  }
  hook.Remove();  // the template is in place: a Ctrl-Break from now on is dropped
  PutLineAfterSave(console, "OK");
  PutLineAfterSave(console, "");
  // The names as they are on disk, in CP437 for the console.
  const auto shown = [&name](const std::string& suffix) {
    return Cp437FromUtf8(ShownName(name + suffix));
  };
  PutLineAfterSave(console, "Das Template ist nun in den Dateien " + shown(".VLX") + " und in den");
  PutLineAfterSave(console, "Ansi-Dateien " + shown(".1") + " bis " +
                                shown("." + std::to_string(target.record.MaxUsers)) +
                                " gespeichert.");
  PutLineAfterSave(console, "");
  PutLineAfterSave(console, Cp437FromUtf8("Viel Spaß damit!"));
  PutLineAfterSave(console, "");
  PutLineAfterSave(console, BannerTitle());
  PutLineAfterSave(console, BannerSubtitle());
  return true;
}

RunOutcome ProgramDriver(Console& console, const Stages& stages, const FileCalls& calls) {
  TerminationHook hook;
  hook.Install();
  console.SetBreakAction([&console, &hook] { hook.Run(console); });
  std::string cause;
  RunOutcome outcome;
  try {
    outcome = RunStages(console, hook, stages, calls, cause);
  } catch (const ProgramExit& exit) {
    outcome = {exit.code, cause};
  } catch (...) {
    RunHookForFailure(console, hook);
    console.SetBreakAction({});
    throw;
  }
  console.SetBreakAction({});  // the hook ends with the run
  return outcome;
}

}  // namespace kb
