#pragma once

#include "app/program.h"

namespace kb {

// What the operator chose on the welcome screen, in the order of its menu.
enum class WelcomeChoice { kGoOn = 1, kAbort = 2 };
// What the operator chose at the end of the wizard, in the order of its menu.
enum class WizardChoice { kGoOn = 1, kStartOver = 2, kAbort = 3 };

// The first screen: what the program needs; the operator goes on or aborts.
WelcomeChoice WelcomeScreen(Program& program);

// One pass of the questions that fill the template's general part; the operator goes on,
// starts over or aborts. Ends the program itself on an empty name or a faulty screen.
WizardChoice TemplateWizard(Program& program);

}  // namespace kb
