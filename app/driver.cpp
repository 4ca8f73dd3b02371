#include "app/driver.h"

#include <new>

#include "base/cp437.h"
#include "base/system_error.h"
#include "console/program_exit.h"
#include "console/text.h"
#include "system/file_names.h"
#include "template/template_file.h"

namespace kb {
namespace {

// The run from the first stage to the saved template; ends by throwing ProgramExit.
[[noreturn]] void RunStages(Program& program, const Stages& stages, const FileCalls& calls,
                            std::string& cause) {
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
  SaveTemplate(program, cause, calls);
  FatalStop(program, 0);
}

// Runs the hook for a failure the program did not handle and describes it.
RunOutcome RuntimeFailureOutcome(Program& program, const std::string& what) {
  try {
    program.hook.Run(program.console);
  } catch (const ProgramExit&) {
  }
  return {kRuntimeFailureExit, what, ""};
}

// Puts a line as PutLine does, without acting on a Ctrl-Break: for the summary of a saved
// template. The text holds none of BEL, BS, LF and CR.
void PutLineAfterSave(Console& console, std::string_view text) {
  if (!text.empty())
    console.PutTextRunUnchecked(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  console.PutControlUnchecked(13);
  console.PutControlUnchecked(10);
}

}  // namespace

void SaveTemplate(Program& program, std::string& cause, const FileCalls& calls) {
  Console& console = program.console;
  const std::string& name = program.name;
  console.SetAttribute(0x07);
  console.ClearScreen();
  console.PutText("Template abspeichern...");
  SaveOptions options;
  options.backupPath = DiskPath(name, ".BAK");
  options.lastChance = [&console] { console.CheckBreakNow(); };
  options.calls = calls;
  const SaveResult saved = WriteTemplateFile(program.record, DiskPath(name, ".VLX"), options);
  if (!saved) {
    cause = "Kulissenbau: Konnte " + ShownName(name) +
            ".VLX nicht abspeichern: " + DescribeSystemError(saved.operation, saved.error) + ".";
    console.PutLine("FEHLER!");
    console.PutLine("");
    console.PutLine("Konnte Templatedatei " + name + ".VLX nicht abspeichern!");
    FatalStop(program, 1);
  }
  program.hook.Remove();  // the template is in place: a Ctrl-Break from now on is dropped
  PutLineAfterSave(console, "OK");
  PutLineAfterSave(console, "");
  PutLineAfterSave(console, "Das Template ist nun in den Dateien " + name + ".VLX und in den");
  PutLineAfterSave(console, "Ansi-Dateien " + name + ".1 bis " + name + "." +
                                IntToText(program.record.MaxUsers) + " gespeichert.");
  PutLineAfterSave(console, "");
  PutLineAfterSave(console, Cp437FromUtf8("Viel Spaß damit!"));
  PutLineAfterSave(console, "");
  PutLineAfterSave(console, BannerTitle());
  PutLineAfterSave(console, BannerSubtitle());
}

RunOutcome ProgramDriver(Program& program, const Stages& stages, const FileCalls& calls) {
  program.hook.Install();
  program.console.SetBreakAction([&program] { program.hook.Run(program.console); });
  std::string cause;
  try {
    RunStages(program, stages, calls, cause);
  } catch (const ProgramExit& exit) {
    return {exit.code, "", cause};
  } catch (const std::bad_alloc&) {
    return RuntimeFailureOutcome(program, "not enough memory");
  } catch (const std::exception& failure) {
    return RuntimeFailureOutcome(program, failure.what());
  }
}

}  // namespace kb
