/*
 * Ends a run early. The operator's abort puts the banner on a cleared screen and leaves through
 * FatalStop, which throws ProgramExit with the exit code.
 */
#include "app/program.h"

#include "base/cp437.h"
#include "base/version.h"
#include "console/program_exit.h"

namespace kb {

void TerminationHook::Run(Console& console) {
  if (!installed_) return;
  installed_ = false;
  console.SetAttribute(0x07);
  console.ClearScreen();
  console.PutLine("Kulissenbau mit Ctrl-Break abgebrochen.");
}

std::string BannerTitle() {
  return std::string("VORLIX KULISSENBAU ") + kVersion;
}

std::string BannerSubtitle() {
  return Cp437FromUtf8("Templates für das Vorlix-Chatmodul");
}

void AbortProgram(Program& program) {
  Console& console = program.console;
  console.SetAttribute(0x07);
  console.ClearScreen();
  console.PutLine(BannerTitle());
  console.PutLine(BannerSubtitle());
  FatalStop(program, 0);
}

void FatalStop(Program& program, int code) {
  // Must come before the throw: a later Run then returns at once and leaves the screen alone.
  program.hook.Remove();
  throw ProgramExit{code};
}

}  // namespace kb
