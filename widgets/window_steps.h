#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/key.h"
#include "console/snapshot.h"
#include "template/record.h"

namespace kb {

// What the steps of laying out one window work with: the screen, the one saved copy of it that
// the name colour and alignment steps put back, and the record whose brackets frame the sample
// name.
struct WindowSteps {
  Console& console;
  ScreenSnapshot& snapshot;
  const TemplateRecord& record;
};

// One of the seven steps of a window, in the order they run.
enum class WindowStep {
  kTopLeft,
  kBottomRight,
  kTextColours,
  kNameStart,
  kNameEnd,
  kNameColours,
  kAlignment
};

// The step's instruction in row 24 (UTF-8).
const char* StepInstruction(WindowStep step);

// The read-out of a colour pair in row 25, as "(v:15,h:0)".
std::string ColourReadOut(uint8_t foreground, uint8_t background);
// The name of a name alignment (CP437), as "[Zentriert]".
std::string AlignmentName(uint8_t alignment);
// Changes an alignment with a cursor key: Left towards left-aligned, Right towards right-aligned.
void StepAlignment(uint8_t& alignment, Key key);

// The seven steps for window w of situation s: corner 1, corner 2, text colours, name start, name
// end, name colours, alignment. With defaults (the dialogue) each step starts as the dialogue
// does (corner 2 from corner 1, name end from name start, colours and alignment from the last
// confirmed, which each confirmed choice updates) and an Esc leaves e as the steps had it; with
// nullptr every step starts from e's own values and an Esc puts e back as it was. False on Esc.
// The previews stay on the screen; the caller redraws.
bool RunWindowSteps(WindowSteps& steps, WindowLayout& e, int s, int w, LastUsedChoices* defaults);

// The text colour step alone on the window's "#" preview; the rules of RunWindowSteps apply.
bool ChooseTextColours(WindowSteps& steps, WindowLayout& e, LastUsedChoices* defaults);

// The name colour step alone on the name field filled with w's digit; the screen under the
// preview is put back once confirmed (and on Esc without defaults).
bool ChooseNameColours(WindowSteps& steps, WindowLayout& e, int w, LastUsedChoices* defaults);

// The alignment step alone (Left/Right on the bracketed sample name); as RunWindowSteps.
bool ChooseAlignment(WindowSteps& steps, WindowLayout& e, LastUsedChoices* defaults);

}  // namespace kb
