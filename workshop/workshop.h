#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/key.h"
#include "system/clock.h"
#include "template/record.h"
#include "widgets/click.h"
#include "widgets/pull_down_menu.h"
#include "workshop/commands.h"
#include "workshop/document.h"
#include "workshop/open.h"
#include "workshop/template_on_disk.h"
#include "workshop/view.h"

namespace kb {

// Writes the document as NAME.VLX and marks it saved; false with a German problem (UTF-8).
using SaveCall = std::function<bool(TemplateDocument& document, std::string& problem)>;

// Keeps unsaved edits in NAME.SAV, tied to the template they belong to.
using KeepCall = std::function<KeptEditResult(const TemplateRecord& edited)>;

// What became of a save: written, declined at the question about a "Fehler", or failed.
struct SaveOutcome {
  enum class Kind { kSaved, kDeclined, kFailed };
  Kind kind = Kind::kSaved;
  std::string problem;  // UTF-8: why a failed save failed
};

// How a run of the workshop ended: whether the last save of the end question failed, and why;
// whether it kept unsaved edits in NAME.SAV by itself on the way.
struct WorkshopEnd {
  bool saveFailed = false;
  std::string problem;  // UTF-8
  bool keptEdit = false;
};

// How long unsaved edits wait before the workshop keeps them in NAME.SAV by itself.
inline constexpr int64_t kKeepAfterMs = 30000;

// The template workshop on a console: shows the situations of a document and changes it by key
// and mouse until the operator ends it. It asks before it replaces a NAME.VLX that changed on
// disk since it was opened or saved, and keeps unsaved edits in NAME.SAV half a minute after
// they were made, by the clock given.
class Workshop {
 public:
  // Without a keep, unsaved edits are not kept by time (tests that look at other things).
  Workshop(Console& console, TemplateDocument& document, std::string name, SaveCall save,
           const Clock& clock, KeepCall keep = {});

  // Runs until the operator ends, and says how. A ProgramExit of the host (SIGTERM, SIGHUP)
  // goes through to the caller.
  WorkshopEnd Run();

  // Puts a note (CP437) into row 25 until the next key.
  void Say(const std::string& cp437, MessageKind kind = MessageKind::kInfo);

 private:
  // Shows the situation and row 25 as the workshop draws them before each key.
  void Draw();
  // Acts on one key; how the run ends when it ends it.
  std::optional<WorkshopEnd> Dispatch(Key key);
  // Runs one command; how the run ends when it ends it.
  std::optional<WorkshopEnd> Execute(Command command);
  void OnMouse(const MouseEvent& event);
  // The window a left press selects: the topmost under the cell, or, pressed on the cell of the
  // previous press again, the next one below the selected window there (round to the topmost).
  Hit PressedWindow(Position at);
  void SelectSituation(int s);
  void SelectWindow(int w);
  // Makes the record the document's current one as one step (or part of the newest, merged);
  // whether the record changed.
  bool Change(const TemplateRecord& changed, const StepInfo& info, bool merge = false);
  // Counts the findings about the selected window into the state.
  void ReportFinding();
  void MoveByArrow(Command command, const ArrowStep& step);
  // Undoes or redoes one step, shows where it changed the record and says what it was.
  void TakeStep(bool undo);
  void RunSteps(Command command);
  void EditSettings();
  void ShowFindings();
  // Opens the F10 menu bar and runs the command chosen there; how the run ends when that ends it.
  std::optional<WorkshopEnd> RunMenu();
  // Whether a command can do something now; the F10 menu dims those that cannot.
  bool Applies(Command command) const;
  // Saves after asking when NAME.VLX changed on disk or a "Fehler" stands.
  SaveOutcome Save();
  // Saves after asking when a "Fehler" of the record or the screens stands, over whatever
  // NAME.VLX is now.
  SaveOutcome SaveOverDisk();
  // What the operator chose about a NAME.VLX that changed on disk.
  enum class DiskChoice { kOverwrite, kReloaded, kBack };
  DiskChoice AskAboutChangedFile();
  bool Reload();
  // Back in the terminal after a stop: asks when NAME.VLX changed meanwhile.
  void CheckAfterResume();
  // Remembers NAME.VLX as it is now, holding the record given.
  void KnowFile(const TemplateRecord& record);
  // Starts the half minute before unsaved edits are kept, or stops it when none wait.
  void ScheduleKeep();
  std::optional<int64_t> TimeUntilKeep() const;
  void KeepUnsavedEdits();
  // Asks what becomes of unsaved changes; how the run ends, or nothing to stay.
  std::optional<WorkshopEnd> AskToEnd();
  const TemplateRecord& Shown() const;

  // A run of one arrow command on one window, merged into one step: where, when it was last
  // given, the event that gave it and how many steps Undo then had.
  struct ArrowRun {
    Command command = Command::kMoveUp;
    int situation = 0;
    int window = 0;
    int64_t at = 0;
    uint64_t event = 0;
    size_t steps = 0;
  };

  // A drag of the mouse in progress: what it grabbed, where, and the record it started from.
  struct Drag {
    bool active = false;
    WindowPart part = WindowPart::kNone;
    Position from;
    TemplateRecord start{};
    TemplateRecord preview{};
  };

  Console& console_;
  TemplateDocument& document_;
  std::string name_;
  SaveCall save_;
  KeepCall keep_;
  const Clock& clock_;
  std::string path_;               // NAME.VLX on disk (UTF-8)
  KnownTemplate known_;            // NAME.VLX as opened or last saved
  TemplateRecord kept_;            // the record last kept in NAME.SAV, or last saved
  std::optional<int64_t> keepAt_;  // when unsaved edits are to be kept
  bool keptEdit_ = false;          // NAME.SAV was written in this run
  WorkshopView view_;
  ViewState state_;
  Drag drag_;
  Click<bool> helpClick_;              // a click on "F1 Hilfe" in row 25 under way
  std::optional<Position> lastPress_;  // the cell of the last left press on a window
  MenuPlace menuPlace_;                // where the F10 menu was left: it opens there again
  uint64_t events_ = 0;                // the keys and mouse events taken so far
  std::optional<ArrowRun> arrowRun_;   // the arrow run the newest step holds
};

}  // namespace kb
