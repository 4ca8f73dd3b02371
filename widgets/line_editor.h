#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "template/record.h"
#include "widgets/colours.h"

namespace kb {

// Where a one-line field stands and what it holds at most.
struct LineField {
  uint8_t column = 1;  // first cell of the field
  uint8_t row = 1;
  uint8_t width = 10;                         // cells shown; a longer text scrolls sideways
  uint8_t maxLength = kTextCapacity;          // bytes the text may hold
  uint8_t attribute = colours::kInstruction;  // text and free places (free places are shaded)
};

// The key that ended an edit.
enum class LineEnd : uint8_t { kEnter, kEscape, kTab, kShiftTab, kUp, kDown };

// Draws the text in the field from its start, free places shaded; leaves the console cursor on
// the field's first place.
void DrawLine(Console& console, const LineField& field, std::string_view text);

// Lets the operator edit the text in the field, cursor at its end: Left Right Home End Del
// Backspace, typing inserts bytes 32-255 while there is room. Enter, Tab, Shift-Tab, Up and Down
// end it with the text kept; Esc ends it with the text as it was. The field then shows the text
// from its start. Mouse events and other keys are ignored.
LineEnd EditLine(Console& console, const LineField& field, std::string& text);

}  // namespace kb
