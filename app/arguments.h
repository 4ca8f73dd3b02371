#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/program_call.h"

namespace kb {

// The dialogue's names: its command and the title of its messages.
inline constexpr ProgramName kDialogueProgram{"kulissenbau", "Kulissenbau"};

// The dialogue takes no NAME and no option of its own.
inline const CallRules kDialogueCallRules{};

// The German usage text of kulissenbau, with its options and exit codes.
std::string DialogueUsageText();

// Answers a call that is not the dialogue (help, version, a wrong call) on out or err and
// returns its exit code; nothing when the dialogue is to run.
std::optional<int> AnswerDialogueCall(const std::vector<std::string>& arguments, std::ostream& out,
                                      std::ostream& err);

}  // namespace kb
