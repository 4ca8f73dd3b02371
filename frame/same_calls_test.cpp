// The three programs read the same command lines alike: help, version, wrong calls, options in
// the place of NAME or of a value, and arguments too many.
#include <gtest/gtest.h>

#include <sstream>

#include "app/arguments.h"
#include "preview/program.h"
#include "testing/scratch_folder.h"
#include "workshop/program.h"

namespace kb {
namespace {

// What one program made of a command line.
struct Answer {
  // Stays -1 when there is no exit code, as for a dialogue call that is to run.
  int code = -1;
  std::string out;
  std::string err;
  // Whether the program got past its command line to its real work.
  bool ran = false;
};

// There is no callback to watch here: a call that would run shows itself by the missing exit code,
// so ran is derived from that.
Answer Dialogue(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const std::optional<int> code = AnswerDialogueCall(arguments, out, err);
  return {code.value_or(-1), out.str(), err.str(), !code};
}

Answer Preview(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  bool ran = false;
  // The callback stands in for the real work and only notes that it was reached; its comma
  // expression sets ran and returns 0 as the exit code.
  const int code = PreviewMain(arguments, out, err, [&](const TemplateRecord&, const std::string&) {
    return ran = true, 0;
  });
  return {code, out.str(), err.str(), ran};
}

Answer Workshop(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  bool ran = false;
  const int code =
      WorkshopMain(arguments, out, err, [&](OpenedTemplate&) { return ran = true, 0; });
  return {code, out.str(), err.str(), ran};
}

// What a call asks of every program.
enum class Expect { kHelp, kVersion, kWrong };

TEST(SameCalls, TheThreeProgramsAnswerAlike) {
  const ScratchFolder folder;
  const struct Program {
    const char* command;
    std::function<Answer(const std::vector<std::string>&)> run;
    // Each program has its own usage, so answering alike means the same stream and exit code, not
    // the same words.
    std::string usage;
  } programs[] = {
      {"kulissenbau", Dialogue, DialogueUsageText()},
      {"kulissenbau-vorschau", Preview, UsageText()},
      {"kulissenbau-werkstatt", Workshop, WorkshopUsage()},
  };
  // No row is a call that may run. The rows must hold whichever options a program knows: --check
  // --version is wrong both where --check is unknown and where it is known, because --version has
  // to stand alone.
  const struct {
    std::vector<std::string> arguments;
    Expect expect;
  } calls[] = {
      {{"-h"}, Expect::kHelp},
      {{"--help"}, Expect::kHelp},
      {{"--version"}, Expect::kVersion},
      {{"--help", "DEMO"}, Expect::kWrong},
      {{"DEMO", "--help"}, Expect::kWrong},
      {{"--version", "DEMO"}, Expect::kWrong},
      {{"-h", "-h"}, Expect::kWrong},
      {{"--hilfe"}, Expect::kWrong},
      {{"-v"}, Expect::kWrong},
      {{"--bunt", "DEMO"}, Expect::kWrong},
      {{"--png", "--check", "DEMO"}, Expect::kWrong},
      {{"--png", "-h", "DEMO"}, Expect::kWrong},
      {{"--check", "--version"}, Expect::kWrong},
      {{"-DEMO"}, Expect::kWrong},
      {{"DEMO", "ZWEI"}, Expect::kWrong},
      {{"DEMO", "ZWEI", "DREI"}, Expect::kWrong},
      {{""}, Expect::kWrong},
  };
  for (const auto& call : calls) {
    std::string line;
    for (const std::string& a : call.arguments) line += " [" + a + "]";
    for (const Program& program : programs) {
      // Names the program and its arguments in each failure below, for example "kulissenbau [-h]
      // [-h]".
      SCOPED_TRACE(program.command + line);
      const Answer answer = program.run(call.arguments);
      EXPECT_FALSE(answer.ran);
      // Both streams are compared whole in each case, so text on the wrong stream fails as well as
      // a wrong code.
      switch (call.expect) {
        case Expect::kHelp:
          EXPECT_EQ(answer.code, 0);
          EXPECT_EQ(answer.out, program.usage);
          EXPECT_EQ(answer.err, "");
          break;
        case Expect::kVersion:
          EXPECT_EQ(answer.code, 0);
          EXPECT_EQ(answer.out, std::string(program.command) + " 1.0\n");
          EXPECT_EQ(answer.err, "");
          break;
        case Expect::kWrong:
          EXPECT_EQ(answer.code, 2);
          EXPECT_EQ(answer.out, "");
          // A NAME refused with a problem of its own would not fit in this table, since that
          // message takes the place of the usage.
          EXPECT_EQ(answer.err, program.usage);
          break;
      }
    }
  }
  // Looks once after all calls, so a failure here does not tell which call left something behind.
  EXPECT_TRUE(std::filesystem::is_empty(".")) << "a wrong call made a file or folder";
}

}  // namespace
}  // namespace kb
