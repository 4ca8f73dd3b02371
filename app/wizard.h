#pragma once

#include "app/program.h"

namespace kb {

// The first screen: what the program needs; returns 1 to go on, 2 to abort.
int WelcomeScreen(Program& program);

// One pass of the questions that fill the template's general part; returns 1 to go on,
// 2 to start over, 3 to abort. Ends the program itself on an empty name or a faulty screen.
int TemplateWizard(Program& program);

}  // namespace kb
