#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kb {

// What the dialogue's command line asks for.
enum class DialogueCall { kRun, kHelp, kVersion, kWrong };

// Exit code of a wrong call: an unknown option or an argument too many.
inline constexpr int kWrongCallExit = 2;

// The meaning of the arguments after the program's name.
DialogueCall ParseDialogueArguments(const std::vector<std::string>& arguments);

// The German usage text of kulissenbau, with its options and exit codes.
std::string DialogueUsageText();

// Answers a call that is not the dialogue (help, version, a wrong call) on out or err and
// returns its exit code; nothing when the dialogue is to run.
std::optional<int> AnswerDialogueCall(const std::vector<std::string>& arguments, std::ostream& out,
                                      std::ostream& err);

}  // namespace kb
