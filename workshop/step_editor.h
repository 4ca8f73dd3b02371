#pragma once

#include "console/console.h"
#include "template/record.h"
#include "workshop/view.h"

namespace kb {

// Which of a window's steps the workshop runs: all seven (Enter) or one alone (F, N, A).
enum class StepsToRun { kAll, kTextColours, kNameColours, kAlignment };

// The seven steps of window w of situation s in the workshop: corner 1, corner 2, text colours,
// name start, name end, name colours, alignment, each starting from e's values. Every step shows
// the situation as the chat will, sample chat and name included, with the window and its name
// field as the step would leave them, anew after each key. The bottom-right corner starts at the
// old one while that lies right of and below the new top-left, else at the top-left, and the name
// field's end likewise against its start; Enter on a corner above or left of the top-left, or on
// an end left of the start, is refused with a German line in row 25. True with e set once the
// last step is taken; false on Esc or a Ctrl-Break, with e as it was.
bool RunStepEditor(Console& console, WorkshopView& view, const TemplateRecord& record, int s, int w,
                   StepsToRun steps, WindowLayout& e);

}  // namespace kb
