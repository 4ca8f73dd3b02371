#pragma once

#include "app/program.h"

namespace kb {

// Lets the operator place the window and name field of every user of chat situation s on its
// ANSI screen; Esc starts the situation again from window 1.
void LayoutEditor(Program& program, int s);

}  // namespace kb
