#include "app/driver.h"

#include <new>

#include "console/cp437.h"
#include "console/program_exit.h"
#include "console/text.h"
#include "template/template_file.h"

namespace kb {
namespace {

// The run from the first stage to the saved template; ends by throwing ProgramExit.
[[noreturn]] void RunStages(Program& program, const Stages& stages) {
  ClearTemplate(program.record);
  program.buffer = std::make_unique<ReadBuffer>();
  program.player.emplace(program.console, program.renderer, program.snapshot, *program.buffer);
  if (stages.welcome(program) == WelcomeChoice::kAbort) AbortProgram(program);
  for (;;) {
    const WizardChoice choice = stages.wizard(program);
    if (choice == WizardChoice::kAbort) AbortProgram(program);
    if (choice == WizardChoice::kGoOn) break;
  }
  ApplyLayoutDefaults(program.record, program.last);
  for (int s = 1; s <= program.record.MaxUsers; ++s) stages.layout(program, s);
  SaveTemplate(program);
  FatalStop(program, 0);
}

// Runs the hook for a failure the program did not handle and describes it.
RunOutcome RuntimeFailureOutcome(Program& program, const std::string& what) {
  try {
    program.hook.Run(program.console);
  } catch (const ProgramExit&) {
  }
  return {kRuntimeFailureExit, what};
}

}  // namespace

void SaveTemplate(Program& program) {
  Console& console = program.console;
  const std::string& name = program.name;
  console.SetAttribute(0x07);
  console.ClearScreen();
  console.PutText("Template abspeichern...");
  if (!WriteTemplateFile(program.record, name)) {
    console.PutLine("FEHLER!");
    console.PutLine("");
    console.PutLine("Konnte Templatedatei " + name + ".VLX nicht abspeichern!");
    FatalStop(program, 1);
  }
  console.PutLine("OK");
  console.PutLine("");
  console.PutLine("Das Template ist nun in den Dateien " + name + ".VLX und in den");
  console.PutLine("Ansi-Dateien " + name + ".1 bis " + name + "." +
                  IntToText(program.record.MaxUsers) + " gespeichert.");
  console.PutLine("");
  console.PutLine(Cp437FromUtf8("Viel Spaß damit!"));
  console.PutLine("");
  console.PutLine(BannerTitle());
  console.PutLine(BannerSubtitle());
}

RunOutcome ProgramDriver(Program& program, const Stages& stages) {
  program.hook.Install();
  program.console.SetBreakAction([&program] { program.hook.Run(program.console); });
  try {
    RunStages(program, stages);
  } catch (const ProgramExit& exit) {
    return {exit.code, ""};
  } catch (const std::bad_alloc&) {
    return RuntimeFailureOutcome(program, "not enough memory");
  } catch (const std::exception& failure) {
    return RuntimeFailureOutcome(program, failure.what());
  }
}

}  // namespace kb
