#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

// The names of a program: the command that --version names and the title of its messages.
struct ProgramName {
  std::string_view command;  // "kulissenbau-vorschau"
  std::string_view title;    // "Kulissenbau-Vorschau"
};

// One option of a program besides -h, --help and --version, and whether a value follows it.
struct OptionRule {
  std::string_view option;
  bool takesValue = false;
};

// What a program's command line may hold besides -h, --help and --version.
struct CallRules {
  bool takesName = false;           // exactly one NAME, required
  std::vector<OptionRule> options;  // at most one of them in a call
};

// What a command line asks for.
enum class CallKind { kRun, kHelp, kVersion, kWrong };

// The meaning of a command line.
struct ProgramCall {
  CallKind kind = CallKind::kWrong;
  std::string name;     // NAME, upper-cased as the dialogue stores it
  std::string option;   // the option given, empty for none
  std::string value;    // the option's value
  std::string problem;  // for a wrong call, why, where the usage would not tell it (German)
};

// Reads the arguments after the program's name by the one rule of the three programs: -h,
// --help and --version stand alone; an argument that begins with "-" is an option, so one in
// the place of NAME or of an option's value is a wrong call, as are an unknown option, a second
// option, a NAME too many or a missing one; and a NAME no file on this system can have, which
// the call's problem explains.
ProgramCall ParseCall(const std::vector<std::string>& arguments, const CallRules& rules);

// Answers a call that does not run the program: the usage on out for help, the version line on
// out, the usage (or the call's problem) on err for a wrong call; returns its exit code, nothing
// for a call that runs.
std::optional<int> AnswerCall(const ProgramCall& call, const ProgramName& program,
                              const std::string& usage, std::ostream& out, std::ostream& err);

}  // namespace kb
