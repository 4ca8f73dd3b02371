/*
 * Sorts a command line into run, help, version or wrong, and answers the last three with text and
 * an exit code. ParseCall settles the words that must stand alone and leaves the rest to one pass
 * from left to right, which gives up at the first argument that breaks the rules. AnswerCall takes
 * the result; an empty optional from it tells the caller to go on and run.
 */
#include "frame/program_call.h"

#include "base/version.h"
#include "console/program_exit.h"
#include "system/file_names.h"

namespace kb {
namespace {

// Whether the argument is written as an option.
bool IsOption(std::string_view argument) {
  return argument.starts_with("-");
}

// The rule for the option, or null when the program has no such option.
const OptionRule* FindOption(const CallRules& rules, std::string_view argument) {
  for (const OptionRule& rule : rules.options)
    if (rule.option == argument) return &rule;
  return nullptr;
}

// The call of the arguments when none of them is -h, --help or --version standing alone.
ProgramCall ParseRun(const std::vector<std::string>& arguments, const CallRules& rules) {
  // Starts as kWrong and becomes kRun only at the end, so each early return {} is a wrong call
  // without a problem, for which AnswerCall prints the usage.
  ProgramCall call;
  bool nameGiven = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (IsOption(argument)) {
      const OptionRule* rule = FindOption(rules, argument);
      if (rule == nullptr || !call.option.empty()) return {};
      call.option = argument;
      if (!rule->takesValue) continue;
      // Moves i on to the value so that the loop does not read it again as NAME. The bounds test
      // must come first: for demo --png, i becomes 2, the size, and arguments[2] does not exist.
      if (++i == arguments.size() || arguments[i].empty() || IsOption(arguments[i])) return {};
      call.value = arguments[i];
      continue;
    }
    const std::optional<std::string> name = TemplateNameFromArgument(argument);
    if (!rules.takesName || nameGiven || !name) return {};
    if (std::string why = WhyNoFileName(*name); !why.empty()) {
      // A fresh call, so an option or value already read does not leave with the refusal.
      ProgramCall refused;
      refused.problem = std::move(why);
      return refused;
    }
    nameGiven = true;
    call.name = *name;
  }
  if (rules.takesName && !nameGiven) return {};
  call.kind = CallKind::kRun;
  return call;
}

}  // namespace

ProgramCall ParseCall(const std::vector<std::string>& arguments, const CallRules& rules) {
  if (arguments.size() == 1) {
    if (arguments[0] == "-h" || arguments[0] == "--help") return {CallKind::kHelp, {}, {}, {}, {}};
    if (arguments[0] == "--version") return {CallKind::kVersion, {}, {}, {}, {}};
  }
  return ParseRun(arguments, rules);
}

std::optional<int> AnswerCall(const ProgramCall& call, const ProgramName& program,
                              const std::string& usage, std::ostream& out, std::ostream& err) {
  switch (call.kind) {
    case CallKind::kRun:
      return std::nullopt;
    case CallKind::kHelp:
      out << usage;
      return kExitOk;
    case CallKind::kVersion:
      out << VersionLine(program.command);
      return kExitOk;
    case CallKind::kWrong:
      break;
  }
  if (!call.problem.empty())
    err << program.title << ": " << call.problem << "\n";
  else
    err << usage;
  return kExitWrongCall;
}

}  // namespace kb
