#pragma once

#include "ansi/playback.h"
#include "app/dialogue_template.h"
#include "console/console.h"

namespace kb {

// What the operator chose on the welcome screen, in the order of its menu.
enum class WelcomeChoice { kGoOn = 1, kAbort = 2 };
// What the operator chose at the end of the wizard, in the order of its menu.
enum class WizardChoice { kGoOn = 1, kStartOver = 2, kAbort = 3 };

// The first screen: what the program needs; the operator goes on or aborts.
WelcomeChoice WelcomeScreen(Console& console);

// One pass of the questions that fill the template's general part, checking its screens with
// the player; the operator goes on, starts over or aborts. An empty name or a faulty screen
// (after a pause for Enter) is an abort too.
WizardChoice TemplateWizard(Console& console, DialogueTemplate& target, AnsiPlayer& player);

}  // namespace kb
