/*
 * Reports the break on a cleared screen, once per Install, since the flag drops before any output.
 */
#include "app/termination_hook.h"

#include "widgets/colours.h"

namespace kb {

void TerminationHook::Run(Console& console) {
  if (!installed_) return;
  installed_ = false;
  console.SetAttribute(colours::kNormal);
  console.ClearScreen();
  console.PutLine("Kulissenbau mit Ctrl-Break abgebrochen.");
}

}  // namespace kb
