#include "frame/program_call.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kb {
namespace {

// Rules like the preview's: a NAME, a plain option and one that takes a value.
const CallRules kRules{true, {{"--check", false}, {"--png", true}}};

struct ParseCase {
  std::vector<std::string> arguments;
  CallKind kind;
  const char* name;
  const char* option;
  const char* value;
};

TEST(ParseCall, TableOfCalls) {
  const ParseCase cases[] = {
      {{"demo"}, CallKind::kRun, "DEMO", "", ""},
      {{"--check", "demo"}, CallKind::kRun, "DEMO", "--check", ""},
      {{"demo", "--png", "bilder"}, CallKind::kRun, "DEMO", "--png", "bilder"},
      {{"--help"}, CallKind::kHelp, "", "", ""},
      {{"-h"}, CallKind::kHelp, "", "", ""},
      {{"--version"}, CallKind::kVersion, "", "", ""},
      {{}, CallKind::kWrong, "", "", ""},
      {{"--help", "demo"}, CallKind::kWrong, "", "", ""},
      {{"demo", "--version"}, CallKind::kWrong, "", "", ""},
      {{"--png", "--check", "demo"}, CallKind::kWrong, "", "", ""},
      {{"--png", "-h", "demo"}, CallKind::kWrong, "", "", ""},
      {{"--png", "", "demo"}, CallKind::kWrong, "", "", ""},
      {{"demo", "--png"}, CallKind::kWrong, "", "", ""},
      {{"--check", "--check", "demo"}, CallKind::kWrong, "", "", ""},
      {{"--check", "-x"}, CallKind::kWrong, "", "", ""},
      {{"-demo"}, CallKind::kWrong, "", "", ""},
      {{"eins", "zwei"}, CallKind::kWrong, "", "", ""},
      {{""}, CallKind::kWrong, "", "", ""},
      {{"vorlagen/"}, CallKind::kWrong, "", "", ""},
  };
  for (const ParseCase& c : cases) {
    std::string call;
    for (const std::string& a : c.arguments) call += "[" + a + "]";
    const ProgramCall parsed = ParseCall(c.arguments, kRules);
    EXPECT_EQ(parsed.kind, c.kind) << call;
    if (parsed.kind != CallKind::kRun) continue;
    EXPECT_EQ(parsed.name, c.name) << call;
    EXPECT_EQ(parsed.option, c.option) << call;
    EXPECT_EQ(parsed.value, c.value) << call;
  }
}

TEST(ParseCall, AProgramWithoutNameOrOptionsRunsOnlyWithoutArguments) {
  EXPECT_EQ(ParseCall({}, {}).kind, CallKind::kRun);
  EXPECT_EQ(ParseCall({"demo"}, {}).kind, CallKind::kWrong);
  EXPECT_EQ(ParseCall({"--check"}, {}).kind, CallKind::kWrong);
}

TEST(AnswerCall, EachKindGoesToItsStreamWithItsCode) {
  const ProgramName program{"kulissenbau-test", "Kulissenbau-Test"};
  const struct {
    CallKind kind;
    std::optional<int> code;
    const char* out;
    const char* err;
  } cases[] = {
      {CallKind::kRun, std::nullopt, "", ""},
      {CallKind::kHelp, 0, "Aufruf\n", ""},
      {CallKind::kVersion, 0, "kulissenbau-test 1.0\n", ""},
      {CallKind::kWrong, 2, "", "Aufruf\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(AnswerCall({c.kind, {}, {}, {}}, program, "Aufruf\n", out, err), c.code);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

}  // namespace
}  // namespace kb
