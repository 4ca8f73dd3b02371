#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "console/key.h"
#include "console/snapshot.h"
#include "template/record.h"
#include "workshop/document.h"
#include "workshop/view.h"

namespace kb {

// Writes the document as NAME.VLX and marks it saved; false with a German problem (UTF-8).
using SaveCall = std::function<bool(TemplateDocument& document, std::string& problem)>;

// Every command of the workshop, as its keys and the F10 menu give them.
enum class Command {
  kNextSituation,
  kPreviousSituation,
  kNextWindow,
  kPreviousWindow,
  kMoveUp,
  kMoveDown,
  kMoveLeft,
  kMoveRight,
  kShrinkHeight,
  kGrowHeight,
  kShrinkWidth,
  kGrowWidth,
  kToggleArrows,
  kWindowSteps,
  kTextColours,
  kNameColours,
  kAlignment,
  kSettings,
  kCopyPrevious,
  kUndo,
  kRedo,
  kSave,
  kFindings,
  kHelp,
  kEnd,
};

// The template workshop on a console: shows the situations of a document and changes it by key
// and mouse until the operator ends it.
class Workshop {
 public:
  Workshop(Console& console, TemplateDocument& document, std::string name, SaveCall save);

  // Runs until the operator ends; 0, or 1 when the last save before the end failed. A
  // ProgramExit of the host (SIGTERM, SIGHUP) goes through to the caller.
  int Run();
  // Why the last save that failed failed (UTF-8), for the report after the run.
  const std::string& LastSaveProblem() const { return lastSaveProblem_; }

 private:
  // Shows the situation and row 25 as the workshop draws them before each key.
  void Draw();
  // Puts a note (CP437) into row 25 until the next key.
  void Say(const std::string& cp437, MessageKind kind = MessageKind::kInfo);
  // Acts on one key; false when the workshop ends.
  bool Dispatch(Key key);
  // Runs one command; false when the workshop ends.
  bool Execute(Command command);
  void OnMouse(const MouseEvent& event);
  void SelectSituation(int s);
  void SelectWindow(int w);
  // Makes the record the document's current one as one step and reports a new finding.
  void Change(const TemplateRecord& changed);
  void ReportFinding();
  void MoveByArrow(int rows, int columns, bool resize);
  void RunSteps(Command command);
  void EditSettings();
  void ShowFindings();
  bool RunMenu();
  // Saves after asking when a "Fehler" stands; true when saved.
  bool Save();
  // Asks what becomes of unsaved changes; true when the workshop ends.
  bool AskToEnd();
  const TemplateRecord& Shown() const;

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
  WorkshopView view_;
  ScreenSnapshot snapshot_;
  ViewState state_;
  Drag drag_;
  bool saveFailed_ = false;
  std::string lastSaveProblem_;  // UTF-8: why the last failed save failed
};

}  // namespace kb
