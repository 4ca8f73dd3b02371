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

// What became of NAME.SAV at the start.
enum class KeptEditChoice {
  kNone,      // nothing was offered
  kContinue,  // "Fortsetzen": the edit goes on from NAME.SAV
  kDiscard,   // "Verwerfen": NAME.SAV is removed, the template opens
  kSetAside,  // Esc: the template opens, NAME.SAV stays for a later start
  kEnd,       // Ctrl-C: the run ends with nothing changed, NAME.SAV stays
};

// The question about NAME.SAV (CP437, fits row 24), saying where its edit comes from.
std::string KeptEditQuestion(const OpenedTemplate& opened) {
  const std::string kept = KeptEditFileName(opened.name);
  switch (opened.keptOrigin) {
    case KeptEditOrigin::kOlderTemplate:
      return kept + Cp437FromUtf8(": Änderungen an einer älteren Fassung von ") +
             TemplateFileName(opened.name) + ". Fortsetzen?";
    case KeptEditOrigin::kUnknown:
      return kept + Cp437FromUtf8(": Änderungen unbekannter Herkunft (ältere Werkstatt). ") +
             "Fortsetzen?";
    case KeptEditOrigin::kThisTemplate:
      break;
  }
  return "In " + kept +
         Cp437FromUtf8(" stehen ungespeicherte Änderungen vom letzten Lauf. Fortsetzen?");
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
// SIGHUP, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU, SIGPWR, ...), the terminal lost included, and a
// Ctrl-C behind the size notice.
bool EndKeepsTheEdit(const ProgramExit& exit) {
  constexpr int kHighestSignal = 64;
  // A Ctrl-C behind the size notice ends the run at once, as the end question cannot be seen.
  if (exit.code == kExitBreak) return true;
  return exit.code > kExitSignalBase && exit.code <= kExitSignalBase + kHighestSignal;
}

// Asks whether to continue from NAME.SAV; "Fortsetzen" comes first only for its own NAME.VLX.
KeptEditChoice AskAboutKeptEdit(Console& console, const OpenedTemplate& opened) {
  const int first = opened.keptOrigin == KeptEditOrigin::kThisTemplate ? 1 : 2;
  const MenuBarAnswer answer =
      AskOnMenuBar(console, KeptEditQuestion(opened), {"Fortsetzen", "Verwerfen"}, first);
  if (answer.item == 1) return KeptEditChoice::kContinue;
  if (answer.item == 2) return KeptEditChoice::kDiscard;
  return answer.interrupted ? KeptEditChoice::kEnd : KeptEditChoice::kSetAside;
}

// Whether the start shows a screen of its own: about a broken NAME.SAV or to offer a usable one.
bool StartShowsAQuestion(const OpenedTemplate& opened) {
  return !opened.brokenKeptNotice.empty() || opened.keptEdit;
}

// Tells of a broken NAME.SAV moved aside, then offers a usable one, with the line about older
// kept edits above; Ctrl-C at either ends.
KeptEditChoice StartingChoice(Console& console, const OpenedTemplate& opened) {
  if (!StartShowsAQuestion(opened)) return KeptEditChoice::kNone;
  console.SetAttribute(colours::kNormal);
  console.ClearScreen();
  if (const std::string older = OlderKeptLine(opened.olderKept); !older.empty()) {
    console.MoveCursor(1, kInstructionRow - 1);
    console.PutText(" " + Cp437FromUtf8(older));
  }
  const BreakAsCtrlC breakAsCtrlC(console);
  if (!opened.brokenKeptNotice.empty() &&
      AskOnMenuBar(console, Cp437FromUtf8(opened.brokenKeptNotice), {"Weiter"}, 1).interrupted)
    return KeptEditChoice::kEnd;
  return opened.keptEdit ? AskAboutKeptEdit(console, opened) : KeptEditChoice::kNone;
}

// Saves the document as NAME.VLX through the template writer, counting the saves that worked;
// later kept edits are tied to the saved template, and the lock moves to the new file, which
// replaced the locked one. Where a held file cannot be replaced, the lock is given up for the
// save and taken again after it, whatever became of it.
SaveCall SaveAs(OpenedTemplate& opened, int& saves, FileLock& lock) {
  return [&opened, &saves, &lock](TemplateDocument& document, std::string& problem) {
    const bool released = !LockedFileCanBeReplaced();
    if (released) lock.Release();
    const bool saved = SaveTemplate(document, opened, problem);
    if (saved) {
      ++saves;
      NoteSavedTemplate(opened, document.Record());
    }
    if (saved || released) lock.Take(TemplatePath(opened.name));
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

// The lines for standard error about the NAME.SAVs this run's keeps moved aside.
void TellOfMovedKeptEdits(const OpenedTemplate& opened, WorkshopOutcome& outcome) {
  for (const std::string& aside : opened.movedKept)
    outcome.notes.push_back(
        std::string(kWorkshopProgram.title) + ": Das vorige " + opened.keptPath +
        " (beiseitegelegt oder von einer anderen Werkstatt) heißt jetzt " + aside + ".");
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
         "  die Größe, Ziehen am Namensfeld verschiebt es allein (an seiner ersten oder\n"
         "  letzten Zelle nur dieses Ende), das Rad blättert; ein zweiter Klick wählt das\n"
         "  Fenster darunter. Knöpfe, Menüleiste und F1 Hilfe lassen sich anklicken.\n"
         "\n"
         "  -h, --help            diese Hilfe\n"
         "  --version             Programmname und Version\n"
         "\n"
         "Exit-Codes: 0 normal beendet; 1 Speichern am Ende fehlgeschlagen; 2 falscher\n"
         "Aufruf, oder NAME.VLX fehlt oder ist unbrauchbar, oder Laufzeitfehler (Bericht\n"
         "auf der Standardfehlerausgabe); 3 kein Terminal; 128 + n durch das Signal n\n"
         "beendet, etwa 129 SIGHUP, 143 SIGTERM (Änderungen in NAME.SAV).\n";
}

// RunWorkshop but the lines about NAME.SAVs moved aside.
void RunWorkshopSession(Console& console, OpenedTemplate& opened, WorkshopOutcome& outcome) {
  const std::string title(kWorkshopProgram.title);
  // Held for the whole run, so that a second workshop on the template is told.
  FileLock lock;
  if (lock.Take(opened.templatePath) == FileLock::Result::kHeldElsewhere &&
      !OpenDespiteOtherWorkshop(console, opened.name)) {
    console.SetAttribute(colours::kNormal);
    console.ClearScreen();
    console.PutLine(title + " beendet.");
    console.PutLine(TemplateFileName(opened.name) + Cp437FromUtf8(" ist unverändert."));
    return;
  }
  if (!opened.brokenKeptReport.empty()) outcome.notes.push_back(opened.brokenKeptReport);
  KeptEditChoice choice = KeptEditChoice::kNone;
  try {
    choice = StartingChoice(console, opened);
  } catch (const ProgramExit& exit) {
    // A hang-up or termination at the question: nothing is edited yet, NAME.SAV stays as it is.
    outcome.code = exit.code;
    return;
  }
  std::optional<TemplateDocument> document;
  if (choice == KeptEditChoice::kContinue) document.emplace(opened.record, *opened.keptEdit);
  if (!document) document.emplace(opened.record);
  if (choice == KeptEditChoice::kContinue || choice == KeptEditChoice::kDiscard)
    TakeOverKeptEdit(opened);
  std::string problem;
  if (choice == KeptEditChoice::kDiscard && !DiscardKeptEdit(opened, problem))
    outcome.notes.push_back(title + ": " + problem + " Die Werkstatt hat " +
                            TemplateFileName(opened.name) + " trotzdem geöffnet.");
  int saves = 0;
  WorkshopEnd end;
  if (choice != KeptEditChoice::kEnd) {
    const SteadyClock clock;
    Workshop workshop(console, *document, opened.name, SaveAs(opened, saves, lock), clock,
                      [&opened](const TemplateRecord& edited) { return KeepEdit(edited, opened); });
    if (const std::string older = OlderKeptLine(opened.olderKept);
        !older.empty() && !StartShowsAQuestion(opened))
      workshop.Say(Cp437FromUtf8(older), MessageKind::kHint);
    try {
      end = workshop.Run();
      outcome.code = end.saveFailed ? kExitSaveFailed : kExitOk;
    } catch (const ProgramExit& exit) {
      // A signal ended the run: unsaved changes are kept for the next start.
      outcome.code = exit.code;
      if (EndKeepsTheEdit(exit) && document->Modified())
        outcome.report = KeepEdit(document->Record(), opened).message;
      return;
    } catch (const std::exception&) {
      // A run-time failure: unsaved changes are kept too, and the frame reports the failure.
      if (document->Modified()) outcome.report = KeepEdit(document->Record(), opened).message;
      throw;
    }
  }
  if (end.saveFailed)
    outcome.report = title + ": " + end.problem + " Die Änderungen sind verworfen.";
  // Ended by choice: a continued or kept NAME.SAV is saved or discarded now, not to be offered
  // again.
  if ((choice == KeptEditChoice::kContinue || end.keptEdit) && !DiscardKeptEdit(opened, problem) &&
      outcome.report.empty())
    outcome.report = title + ": " + problem;
  // The terminal keeps the last screen: one line saying what became of the template.
  console.SetAttribute(colours::kNormal);
  console.ClearScreen();
  console.PutLine(title + " beendet.");
  console.PutLine(ClosingLine(*document, opened.name, saves));
  if (!opened.movedKept.empty())
    console.PutLine(Cp437FromUtf8(OlderKeptLine(opened.movedKept)));
  else if (choice == KeptEditChoice::kSetAside || choice == KeptEditChoice::kEnd)
    console.PutLine(KeptEditFileName(opened.name) +
                    Cp437FromUtf8(" bleibt für einen späteren Start erhalten."));
}

void RunWorkshop(Console& console, OpenedTemplate& opened, WorkshopOutcome& outcome) {
  outcome = {};
  opened.movedKept.clear();
  try {
    RunWorkshopSession(console, opened, outcome);
  } catch (...) {
    TellOfMovedKeptEdits(opened, outcome);
    throw;
  }
  TellOfMovedKeptEdits(opened, outcome);
}

int GuardedWorkshopRun(Console& console, OpenedTemplate& opened,
                       std::vector<std::string>& reports) {
  WorkshopOutcome outcome;
  const int code = GuardedRun(kWorkshopProgram.title, reports, [&] {
    RunWorkshop(console, opened, outcome);
    return outcome.code;
  });
  reports.insert(reports.end(), outcome.notes.begin(), outcome.notes.end());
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
