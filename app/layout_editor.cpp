/*
 * Runs the layout of one chat situation in passes: draw its ANSI screen, then take windows 1 to s
 * through their steps in order. A pass that is cut short starts over with the drawing, while
 * entries already stored in the record stay there.
 */
#include "app/layout_editor.h"

#include "base/cp437.h"
#include "widgets/window_steps.h"

namespace kb {
namespace {

// How one pass over a situation ended.
enum class Pass { kDone, kAgain, kScreenMissing };

// Draws the situation's ANSI screen and lays out its windows.
Pass EditSituation(Console& console, DialoguePlayback& playback, DialogueTemplate& target,
                   LastUsedChoices& last, int s) {
  if (!playback.Player().ShowAnsiScreen(target.name, s)) {
    console.PutLine(Cp437FromUtf8("■ Programm abgebrochen."));
    return Pass::kScreenMissing;
  }
  WindowSteps steps{console, playback.Snapshot(), target.record};
  for (int w = 1; w <= s; ++w)
    if (!RunWindowSteps(steps, WindowEntry(target.record, s, w), s, w, &last)) return Pass::kAgain;
  return Pass::kDone;
}

}  // namespace

bool LayoutEditor(Console& console, DialoguePlayback& playback, DialogueTemplate& target,
                  LastUsedChoices& last, int s) {
  for (;;) {
    switch (EditSituation(console, playback, target, last, s)) {
      case Pass::kDone:
        return true;
      case Pass::kScreenMissing:
        return false;
      // Leaves only the switch, so the endless loop begins the next pass.
      case Pass::kAgain:
        break;
    }
  }
}

}  // namespace kb
