#include "workshop/program.h"

#include <exception>
#include <optional>

#include "base/cp437.h"
#include "console/program_exit.h"
#include "frame/guarded_run.h"
#include "system/clock.h"
#include "system/file_lock.h"
#include "template/template_file.h"
#include "widgets/colours.h"
#include "widgets/menu_bar.h"
#include "workshop/commands.h"
#include "workshop/document.h"
#include "workshop/workshop.h"

namespace kb {
namespace {

// Asks whether to continue from the edit an interrupted run left in NAME.SAV.
bool ContinueKeptEdit(Console& console, const std::string& name) {
  const std::string prompt =
      "In " + KeptEditFileName(name) +
      Cp437FromUtf8(" stehen ungespeicherte Änderungen vom letzten Lauf. Fortsetzen?");
  return ChooseOnMenuBar(console, prompt, {"Fortsetzen", "Verwerfen"}, 1) == 1;
}

// Asks whether to open a template that another workshop holds open.
bool OpenDespiteOtherWorkshop(Console& console, const std::string& name) {
  console.SetAttribute(colours::kNormal);
  console.ClearScreen();
  const std::string prompt =
      TemplateFileName(name) + " ist schon in einer anderen Werkstatt offen.";
  return ChooseOnMenuBar(console, prompt, {Cp437FromUtf8("Trotzdem öffnen"), "Beenden"}, 2) == 1;
}

// The ends that keep unsaved changes in NAME.SAV: every end by a signal (128 + the signal:
// SIGHUP, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU, SIGPWR, ...), the terminal lost included.
bool EndKeepsTheEdit(const ProgramExit& exit) {
  constexpr int kHighestSignal = 64;
  return exit.code > kExitSignalBase && exit.code <= kExitSignalBase + kHighestSignal;
}

// Saves the document as NAME.VLX through the template writer, counting the saves that worked;
// the lock then moves to the new file, which replaced the locked one.
SaveCall SaveAs(const std::string& name, int& saves, FileLock& lock) {
  return [name, &saves, &lock](TemplateDocument& document, std::string& problem) {
    const bool saved = SaveTemplate(document, name, problem);
    if (saved) {
      ++saves;
      lock.Take(TemplatePath(name));
    }
    return saved;
  };
}

// What the normal screen keeps after the run: what became of the template.
std::string ClosingLine(const TemplateDocument& document, const std::string& name, int saves) {
  const std::string file = TemplateFileName(name);
  if (document.Modified())
    return Cp437FromUtf8("Änderungen verworfen; ") + file + " ist wie zuletzt gespeichert.";
  if (saves == 0) return file + Cp437FromUtf8(" ist unverändert.");
  return file + " ist gespeichert; die vorige Fassung steht in " + TemplateBackupName(name) + ".";
}

}  // namespace

std::string WorkshopUsage() {
  return "Aufruf: kulissenbau-werkstatt NAME\n"
         "       kulissenbau-werkstatt -h | --help | --version\n"
         "\n"
         "Öffnet das Template NAME.VLX mit den Ansi-Dateien NAME.1 ... NAME.n aus dem\n"
         "aktuellen Verzeichnis, zeigt jede Chatsituation so, wie das Chatmodul sie zeigt,\n"
         "und lässt jeden Wert direkt mit Tasten und Maus ändern. NAME wird wie im Dialog\n"
         "groß geschrieben.\n"
         "\n" +
         KeySummary() +
         "  Maus: Klick wählt, Ziehen verschiebt, Ziehen an der Ecke unten rechts ändert\n"
         "  die Größe, Ziehen am Namensfeld verschiebt es allein, das Rad blättert.\n"
         "\n"
         "  -h, --help            diese Hilfe\n"
         "  --version             Programmname und Version\n"
         "\n"
         "Exit-Codes: 0 normal beendet; 1 Speichern am Ende fehlgeschlagen; 2 falscher\n"
         "Aufruf, oder NAME.VLX fehlt oder ist unbrauchbar, oder Laufzeitfehler (Bericht\n"
         "auf der Standardfehlerausgabe); 3 kein Terminal; 129, 143 durch SIGHUP oder\n"
         "SIGTERM beendet (Änderungen in NAME.SAV).\n";
}

void RunWorkshop(Console& console, OpenedTemplate& opened, WorkshopOutcome& outcome) {
  outcome = {};
  // Held for the whole run, so that a second workshop on the template is told.
  FileLock lock;
  if (lock.Take(opened.templatePath) == FileLock::Result::kHeldElsewhere &&
      !OpenDespiteOtherWorkshop(console, opened.name)) {
    console.SetAttribute(colours::kNormal);
    console.ClearScreen();
    console.PutLine(std::string(kWorkshopProgram.title) + " beendet.");
    console.PutLine(TemplateFileName(opened.name) + Cp437FromUtf8(" ist unverändert."));
    return;
  }
  std::optional<TemplateDocument> document;
  if (opened.keptEdit) {
    console.SetAttribute(colours::kNormal);
    console.ClearScreen();
    if (ContinueKeptEdit(console, opened.name)) {
      document.emplace(opened.record, *opened.keptEdit);
    } else {
      std::string problem;
      if (!DiscardKeptEdit(opened.name, problem)) {
        outcome.report = problem;
        return;
      }
    }
  }
  if (!document) document.emplace(opened.record);
  int saves = 0;
  const SteadyClock clock;
  Workshop workshop(console, *document, opened.name, SaveAs(opened.name, saves, lock), clock);
  WorkshopEnd end;
  try {
    end = workshop.Run();
    outcome.code = end.saveFailed ? kExitSaveFailed : kExitOk;
  } catch (const ProgramExit& exit) {
    // A signal ended the run: unsaved changes are kept for the next start.
    outcome.code = exit.code;
    if (EndKeepsTheEdit(exit) && document->Modified())
      outcome.report = KeepInterruptedEdit(document->Record(), opened.name).message;
    return;
  } catch (const std::exception&) {
    // A run-time failure: unsaved changes are kept too, and the frame reports the failure.
    if (document->Modified())
      outcome.report = KeepInterruptedEdit(document->Record(), opened.name).message;
    throw;
  }
  if (end.saveFailed)
    outcome.report = std::string(kWorkshopProgram.title) + ": " + end.problem +
                     " Die Änderungen sind verworfen.";
  // Ended by choice: a continued or kept NAME.SAV is saved or discarded now, not to be offered
  // again.
  std::string problem;
  if ((opened.keptEdit || end.keptEdit) && !DiscardKeptEdit(opened.name, problem) &&
      outcome.report.empty())
    outcome.report = std::string(kWorkshopProgram.title) + ": " + problem;
  // The terminal keeps the last screen: one line saying what became of the template.
  console.SetAttribute(colours::kNormal);
  console.ClearScreen();
  console.PutLine(std::string(kWorkshopProgram.title) + " beendet.");
  console.PutLine(ClosingLine(*document, opened.name, saves));
}

int GuardedWorkshopRun(Console& console, OpenedTemplate& opened,
                       std::vector<std::string>& reports) {
  WorkshopOutcome outcome;
  const int code = GuardedRun(kWorkshopProgram.title, reports, [&] {
    RunWorkshop(console, opened, outcome);
    return outcome.code;
  });
  if (!outcome.report.empty()) reports.push_back(outcome.report);
  return code;
}

int WorkshopMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 const InteractiveWorkshop& interactive) {
  const ProgramCall call = ParseCall(arguments, kWorkshopCallRules);
  if (const std::optional<int> code = AnswerCall(call, kWorkshopProgram, WorkshopUsage(), out, err))
    return *code;
  return GuardedRun(kWorkshopProgram.title, err, [&] {
    OpenedTemplate opened;
    std::string problem;
    if (!OpenTemplate(call.name, opened, problem)) {
      err << problem << "\n";
      return kExitUnusableTemplate;
    }
    return interactive(opened);
  });
}

}  // namespace kb
