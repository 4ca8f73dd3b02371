/*
 * Runs command lines through ParseCall and ready-made calls through AnswerCall, comparing kinds,
 * fields, streams and exit codes. The test of refused names takes its expected text from
 * WhyNoFileName, so it can run on every platform; only whether there is such a text is pinned per
 * platform.
 */
#include "frame/program_call.h"

#include <gtest/gtest.h>

#include <sstream>

#include "system/file_names.h"

namespace kb {
namespace {

// Rules like the preview's: a NAME, a plain option and one that takes a value.
const CallRules kRules{true, {{"--check", false}, {"--png", true}}};

struct ParseCase {
  std::vector<std::string> arguments;
  CallKind kind;
  // This and the next two fields are compared only for a run; the rows of other kinds leave them
  // empty.
  const char* name;
  const char* option;
  const char* value;
};

TEST(ParseCall, TableOfCalls) {
  // For --png, --check, demo the call already fails at the value of --png, before --check could
  // count as a second option.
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
    // The brackets keep an empty argument visible in a failure message: --png, an empty one and
    // demo print as [--png][][demo].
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
  // Empty rules have takesName false, so no NAME is missing here; below, demo fails because no
  // NAME is taken and --check because no option is listed.
  EXPECT_EQ(ParseCall({}, {}).kind, CallKind::kRun);
  EXPECT_EQ(ParseCall({"demo"}, {}).kind, CallKind::kWrong);
  EXPECT_EQ(ParseCall({"--check"}, {}).kind, CallKind::kWrong);
}

TEST(AnswerCall, EachKindGoesToItsStreamWithItsCode) {
  const ProgramName program{"kulissenbau-test", "Kulissenbau-Test"};
  const struct {
    CallKind kind;
    // Empty for a run; the comparison is with the optional itself, so a returned 0 would not pass
    // for it.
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
    // The call holds nothing but its kind, and the empty problem is what leads kWrong to the
    // usage.
    EXPECT_EQ(AnswerCall({c.kind, {}, {}, {}, {}}, program, "Aufruf\n", out, err), c.code);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(ParseCall, ANameNoFileHereCanHaveIsAWrongCallThatSaysWhy) {
  for (const char* name : {"CON", "aux.txt", "a:b", "vorlagen/nul", "lpt1", "x?y"}) {
    const ProgramCall parsed = ParseCall({"--check", name}, kRules);
    // The same conversion ParseRun makes, so WhyNoFileName judges the same text here as in the
    // parser.
    const std::optional<std::string> held = TemplateNameFromArgument(name);
    ASSERT_TRUE(held) << name;
    const std::string why = WhyNoFileName(*held);
    EXPECT_EQ(parsed.kind, why.empty() ? CallKind::kRun : CallKind::kWrong) << name;
    EXPECT_EQ(parsed.problem, why) << name;
#ifdef _WIN32
    EXPECT_FALSE(why.empty()) << name;
#else
    EXPECT_TRUE(why.empty()) << name;  // every one of them is a file name here
#endif
  }
  std::ostringstream out;
  std::ostringstream err;
  // Filled by hand, so the answer with a problem is also tested where ParseCall accepts all these
  // names.
  ProgramCall refused;
  // A hex escape takes in every hex digit that follows it; the text can go on in the same literal
  // because g and t are none.
  refused.problem =
      "CON ist unter Windows kein m\xc3\xb6glicher Name: CON ist ein Ger\xc3\xa4tename.";
  EXPECT_EQ(AnswerCall(refused, {"kulissenbau-test", "Kulissenbau-Test"}, "Aufruf\n", out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "Kulissenbau-Test: " + refused.problem + "\n");
}

}  // namespace
}  // namespace kb
