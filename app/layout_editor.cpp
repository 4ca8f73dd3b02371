#include "app/layout_editor.h"

#include "widgets/window_steps.h"

namespace kb {
namespace {

// Draws the situation's ANSI screen and lays out its windows; false after an Esc.
bool EditSituation(Program& program, int s) {
  if (!program.player->ShowAnsiScreen(program.name, s)) FatalStop(program, 1);
  WindowSteps steps{program.console, program.snapshot, program.record};
  for (int w = 1; w <= s; ++w)
    if (!RunWindowSteps(steps, WindowEntry(program.record, s, w), s, w, &program.last))
      return false;
  return true;
}

}  // namespace

// Lets the operator lay out every window of situation s, from window 1 again after an Esc.
void LayoutEditor(Program& program, int s) {
  while (!EditSituation(program, s)) {
  }
}

}  // namespace kb
