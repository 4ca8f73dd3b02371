#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ansi/playback.h"
#include "ansi/renderer.h"
#include "console/console.h"
#include "console/snapshot.h"
#include "template/record.h"
#include "widgets/menu_bar.h"

namespace kb {

// The termination hook: reports a Ctrl-Break or a run-time failure on a cleared screen.
class TerminationHook {
 public:
  void Install() { installed_ = true; }
  void Remove() { installed_ = false; }
  bool Installed() const { return installed_; }
  // Runs the hook when it is installed, then removes it.
  void Run(Console& console);

 private:
  bool installed_ = false;
};

// Everything one run holds: created once by main and passed to every stage.
struct Program {
  explicit Program(Console& console) : console(console), renderer(console) {}

  Console& console;
  TemplateRecord record{};
  LastUsedChoices last;
  std::string name;  // the template name, base of every file name
  MenuState menu;
  ScreenSnapshot snapshot;
  AnsiRenderer renderer;
  std::unique_ptr<ReadBuffer> buffer;
  std::optional<AnsiPlayer> player;  // available once the read buffer is obtained
  TerminationHook hook;
};

// The two lines that name the program.
std::string BannerTitle();
std::string BannerSubtitle();

// The operator's abort: banner lines on a cleared screen, exit code 0.
[[noreturn]] void AbortProgram(Program& program);

// Ends the run with the given exit code, leaving the screen as it is.
[[noreturn]] void FatalStop(Program& program, int code);

}  // namespace kb
