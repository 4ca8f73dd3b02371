#pragma once

#include "app/dialogue_template.h"
#include "console/console.h"
#include "template/record.h"

namespace kb {

// Lets the operator place the window and name field of every user of chat situation s on its
// ANSI screen; Esc starts the situation again from window 1. False when the screen is missing:
// the screen then says so.
bool LayoutEditor(Console& console, DialoguePlayback& playback, DialogueTemplate& target,
                  LastUsedChoices& last, int s);

}  // namespace kb
