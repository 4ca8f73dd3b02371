#include "workshop/step_editor.h"

#include <span>
#include <string>

#include "base/cp437.h"
#include "console/key.h"
#include "widgets/colour_step.h"
#include "widgets/painter.h"
#include "widgets/position_picker.h"
#include "widgets/window_steps.h"
#include "workshop/edits.h"

namespace kb {
namespace {

using Step = WindowStep;

constexpr Step kSevenSteps[] = {Step::kTopLeft,   Step::kBottomRight, Step::kTextColours,
                                Step::kNameStart, Step::kNameEnd,     Step::kNameColours,
                                Step::kAlignment};

// The steps a run of the editor goes through.
std::span<const Step> StepsOf(StepsToRun steps) {
  const std::span<const Step> seven(kSevenSteps);
  switch (steps) {
    case StepsToRun::kTextColours:
      return seven.subspan(2, 1);
    case StepsToRun::kNameColours:
      return seven.subspan(5, 1);
    case StepsToRun::kAlignment:
      return seven.subspan(6, 1);
    case StepsToRun::kAll:
      break;
  }
  return seven;
}

// What the marking turns over at a step: a colour or alignment step leaves the cells it changes
// in their own colours.
MarkedParts PartsMarked(Step step) {
  switch (step) {
    case Step::kTextColours:
      return {.frame = false, .nameField = true, .sampleName = true};
    case Step::kNameColours:
    case Step::kAlignment:
      return {.frame = true, .nameField = true, .sampleName = false};
    default:
      return {};
  }
}

// The entry as the step leaves it for the next: after the top-left, the old corner while it lies
// right of and below it, else the top-left itself; after the name's start, the old end while it
// lies right of it, else the start itself.
WindowLayout AsTheStepLeavesIt(Step step, WindowLayout e) {
  if (step == Step::kTopLeft && (e.Right < e.Left || e.Bottom < e.Top)) {
    e.Right = e.Left;
    e.Bottom = e.Top;
  }
  if (step == Step::kNameStart && e.NameEnd < e.NameStart) e.NameEnd = e.NameStart;
  return e;
}

// Changes what the step chooses by a cursor key.
void ApplyKey(Step step, WindowLayout& e, Key key) {
  uint8_t nameRow = e.NameRow;  // the end's row is always the start's
  switch (step) {
    case Step::kTopLeft:
      MovePosition(key, e.Left, e.Top);
      break;
    case Step::kBottomRight:
      MovePosition(key, e.Right, e.Bottom);
      break;
    case Step::kTextColours:
      StepColour(e.TextForeground, e.TextBackground, key);
      break;
    case Step::kNameStart:
      MovePosition(key, e.NameStart, e.NameRow);
      break;
    case Step::kNameEnd:
      MovePosition(key, e.NameEnd, nameRow);
      break;
    case Step::kNameColours:
      StepColour(e.NameForeground, e.NameBackground, key);
      break;
    case Step::kAlignment:
      StepAlignment(e.NameAlignment, key);
      break;
  }
}

// Why Enter cannot take the step's choice (CP437); empty when it can.
std::string Refusal(Step step, const WindowLayout& e) {
  if (step == Step::kBottomRight && (e.Right < e.Left || e.Bottom < e.Top))
    return Cp437FromUtf8("Die rechte untere Ecke darf nicht über oder links von (") +
           std::to_string(e.Left) + "," + std::to_string(e.Top) + ") liegen.";
  if (step == Step::kNameEnd && e.NameEnd < e.NameStart)
    return "Das Ende des Namensfeldes darf nicht links von Spalte " + std::to_string(e.NameStart) +
           " liegen.";
  return {};
}

// What row 25 shows of the step's choice behind the place (CP437).
std::string ReadOut(Step step, const WindowLayout& e) {
  auto number = [](int value) { return std::to_string(value); };
  switch (step) {
    case Step::kTextColours:
      return "Schrift " + ColourReadOut(e.TextForeground, e.TextBackground);
    case Step::kNameColours:
      return "Name " + ColourReadOut(e.NameForeground, e.NameBackground);
    case Step::kAlignment:
      return "Aktuelle Ausrichtung: " + AlignmentName(e.NameAlignment);
    default:
      return "(" + number(e.Left) + "," + number(e.Top) + ")-(" + number(e.Right) + "," +
             number(e.Bottom) + ") Name Z" + number(e.NameRow) + " " + number(e.NameStart) + "-" +
             number(e.NameEnd);
  }
}

// Where the cursor stands at a step: on the position being chosen, else at the window's top-left.
Position CursorAt(Step step, const WindowLayout& e) {
  switch (step) {
    case Step::kTopLeft:
      return {e.Top, e.Left};
    case Step::kBottomRight:
      return {e.Bottom, e.Right};
    case Step::kNameStart:
      return {e.NameRow, e.NameStart};
    case Step::kNameEnd:
      return {e.NameRow, e.NameEnd};
    default:
      return {WindowRect(e).top, WindowRect(e).left};
  }
}

// Where the steps work: the console, the view, the record and the window.
struct Place {
  Console& console;
  WorkshopView& view;
  const TemplateRecord& record;
  int s;
  int w;
};

// Runs one step on e, showing its choice live with `heading` (CP437) in row 25 before the
// read-out; false on Esc or a Ctrl-Break, e then half changed.
bool RunStep(const Place& at, const std::string& heading, Step step, WindowLayout& e) {
  std::string refusal;
  for (;;) {
    const WindowLayout shown = AsTheStepLeavesIt(step, e);
    at.view.DrawEditing(ReplaceWindow(at.record, at.s, at.w, shown), at.s, at.w, PartsMarked(step));
    StatusPrompt(at.console, Cp437FromUtf8(StepInstruction(step)), heading + ReadOut(step, shown));
    if (!refusal.empty()) Painter(at.console).PaintRow(kMenuRow, refusal, kErrorAttribute, 2);
    const Position cursor = CursorAt(step, shown);
    at.console.MoveCursor(static_cast<uint8_t>(cursor.column), static_cast<uint8_t>(cursor.row));
    const Key key = ReadKey(at.console);
    refusal.clear();
    if (key.EndsLikeEsc() || at.console.BreakAsked()) return false;
    if (!key.EndsLikeEnter()) {
      ApplyKey(step, e, key);
      continue;
    }
    refusal = Refusal(step, e);
    if (refusal.empty()) {
      e = shown;
      return true;
    }
  }
}

}  // namespace

bool RunStepEditor(Console& console, WorkshopView& view, const TemplateRecord& record, int s, int w,
                   StepsToRun steps, WindowLayout& e) {
  const Place at{console, view, record, s, w};
  const std::span<const Step> run = StepsOf(steps);
  const std::string place =
      "Situation " + std::to_string(s) + " Fenster " + std::to_string(w) + "  ";
  WindowLayout edited = e;
  for (size_t i = 0; i < run.size(); ++i) {
    const std::string heading = run.size() == 1 ? place
                                                : "Schritt " + std::to_string(i + 1) + "/" +
                                                      std::to_string(run.size()) + "  " + place;
    if (!RunStep(at, heading, run[i], edited)) return false;
  }
  e = edited;
  return true;
}

}  // namespace kb
