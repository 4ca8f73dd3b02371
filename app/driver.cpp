#include "app/driver.h"

#include <cctype>
#include <system_error>

#include "app/banner.h"
#include "base/cp437.h"
#include "base/system_error.h"
#include "chat/check.h"
#include "console/offscreen_host.h"
#include "console/program_exit.h"
#include "system/file_names.h"
#include "system/files.h"
#include "template/template_file.h"
#include "widgets/colours.h"

namespace kb {
namespace {

// The operator's abort: the banner on a cleared screen, then the hook goes; exit code 0.
RunOutcome Abort(Console& console, TerminationHook& hook) {
  ShowAbortScreen(console);
  hook.Remove();
  return {kExitOk, "", {}};
}

// The folder part of a path (UTF-8) without its last slash; empty when there is none.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A word for a shell command line: as it is when it holds only letters, digits and "/._-" (UTF-8
// letters included), else quoted.
std::string ShellWord(const std::string& word) {
  bool plain = !word.empty();
  for (const char c : word)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80 ||
          c == '/' || c == '.' || c == '_' || c == '-'))
      plain = false;
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A count with its noun in the singular or the plural ("1 Hinweis", "12 Hinweise").
std::string Counted(int count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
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
    if (choice == WizardChoice::kAbort) {
      RunOutcome outcome = Abort(console, hook);
      if (target.faultyScreen != 0) outcome.reports.push_back(FaultyScreenReport(target));
      return outcome;
    }
    if (choice == WizardChoice::kGoOn) break;
  }
  LastUsedChoices last;
  ApplyLayoutDefaults(target.record, last);
  for (int s = 1; s <= target.record.MaxUsers; ++s) {
    if (!stages.layout(console, playback, target, last, s)) {
      hook.Remove();
      target.faultyScreen = s;
      target.faultyFit = ScreenFit::kMissing;
      return {kExitScreenMissing, "", {FaultyScreenReport(target)}};
    }
  }
  const bool saved = SaveDialogueTemplate(console, target, hook, cause, calls);
  hook.Remove();
  if (!saved) return {kExitSaveFailed, cause, {}};
  return {kExitOk, cause, SavedTemplateReports(target.name, target.record)};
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

std::vector<std::string> SavedTemplateReports(const std::string& name,
                                              const TemplateRecord& record) {
  std::vector<Finding> findings = CheckRecord(record);
  OffscreenHost host;
  Console offscreen(host);
  for (Finding& finding : CheckScreens(offscreen, name, CheckedSituations(record)))
    findings.push_back(std::move(finding));
  int errors = 0;
  for (const Finding& finding : findings) errors += finding.kind == FindingKind::kError;
  const int hints = static_cast<int>(findings.size()) - errors;
  const std::string vlx = ShownName(name + ".VLX");
  const std::string word = ShellWord(vlx.substr(0, vlx.size() - 4));
  const std::string found =
      errors > 0 ? Counted(errors, "Fehler", "Fehler") + " — kulissenbau-vorschau --check " + word +
                       " zeigt sie"
                 : "keine Fehler, " + (hints == 0 ? std::string("keine Hinweise")
                                                  : Counted(hints, "Hinweis", "Hinweise"));
  return {"Kulissenbau: Template gespeichert in " + AbsolutePath(vlx) + "; die Prüfung findet " +
              found + ".",
          "Kulissenbau: Bearbeiten mit: kulissenbau-werkstatt " + word};
}

std::string FaultyScreenReport(const DialogueTemplate& target) {
  const std::string screen = ShownName(ScreenFileName(target.name, target.faultyScreen));
  const std::string folder = AbsolutePath(FolderOf(screen));
  const size_t last = screen.rfind('/');
  const std::string file = last == std::string::npos ? screen : screen.substr(last + 1);
  if (target.faultyFit == ScreenFit::kTooTall)
    return "Kulissenbau: Ansi-Datei " + file +
           " ist länger als 23 Zeilen oder fehlerhaft (im Ordner " + folder + ").";
  return "Kulissenbau: Ansi-Datei " + file + " nicht gefunden (gesucht im Ordner " + folder + ").";
}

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
    outcome = {exit.code, cause, {}};
  } catch (...) {
    RunHookForFailure(console, hook);
    console.SetBreakAction({});
    throw;
  }
  console.SetBreakAction({});  // the hook ends with the run
  return outcome;
}

}  // namespace kb
