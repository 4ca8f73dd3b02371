/*
 * Checks how the dialogue's command line is sorted and answered: the kind of each call, the stream
 * its text goes to, its exit code and the wording of the usage. Most tests build an Answer, which
 * makes the call on construction and keeps both streams for comparison. The last test ties the
 * version constant to the build's.
 */
#include "app/arguments.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/banner.h"
#include "base/version.h"

namespace kb {
namespace {

struct CallCase {
  std::vector<std::string> arguments;
  CallKind call;
};

TEST(DialogueArguments, TableOfCalls) {
  // An option counts only when it stands alone: a second argument makes the call wrong, even the
  // same option again. An empty string is an argument too, unlike an empty list, which runs the
  // dialogue.
  const CallCase cases[] = {
      {{}, CallKind::kRun},
      {{"-h"}, CallKind::kHelp},
      {{"--help"}, CallKind::kHelp},
      {{"--version"}, CallKind::kVersion},
      {{"--hilfe"}, CallKind::kWrong},
      {{"-v"}, CallKind::kWrong},
      {{"TEST"}, CallKind::kWrong},
      {{""}, CallKind::kWrong},
      {{"--help", "TEST"}, CallKind::kWrong},
      {{"--version", "--version"}, CallKind::kWrong},
  };
  for (const CallCase& c : cases) {
    std::string call;
    // The brackets make an empty argument visible in a failure message, as "[]".
    for (const std::string& a : c.arguments) call += "[" + a + "]";
    EXPECT_EQ(ParseCall(c.arguments, kDialogueCallRules).kind, c.call) << call;
  }
}

// The streams and exit code of one answered call.
struct Answer {
  explicit Answer(const std::vector<std::string>& arguments)
      : code(AnswerDialogueCall(arguments, out, err)) {}
  // Members are initialised in the order of their declaration, so both streams must stand before
  // code, whose initialiser already writes to them.
  std::ostringstream out;
  std::ostringstream err;
  std::optional<int> code;
};

TEST(DialogueArguments, HelpAndVersionGoToStandardOutputWithExitCode0) {
  for (const char* option : {"-h", "--help"}) {
    Answer help({option});
    EXPECT_EQ(help.code, 0) << option;
    EXPECT_EQ(help.out.str(), DialogueUsageText()) << option;
    EXPECT_EQ(help.err.str(), "") << option;
  }
  Answer version({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.str(), "kulissenbau 1.0\n");
  EXPECT_EQ(version.err.str(), "");
}

TEST(DialogueArguments, WrongCallsPrintTheUsageOnStandardErrorWithExitCode2) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--bunt"}, {"TEST"}, {"-h", "-h"}}) {
    Answer wrong(arguments);
    EXPECT_EQ(wrong.code, 2) << arguments[0];
    EXPECT_EQ(wrong.out.str(), "");
    EXPECT_EQ(wrong.err.str(), DialogueUsageText());
  }
}

TEST(DialogueArguments, NoArgumentsRunTheDialogueSilently) {
  Answer run({});
  EXPECT_FALSE(run.code.has_value());
  EXPECT_EQ(run.out.str() + run.err.str(), "");
}

TEST(DialogueArguments, UsageNamesTheOptionsAndEveryExitCode) {
  const std::string usage = DialogueUsageText();
  // Searching backwards from position 0 can match only there, so this demands that the usage
  // begins with the line.
  EXPECT_EQ(usage.rfind("Aufruf: kulissenbau [-h | --help | --version]\n", 0), 0u);
  for (const char* part :
       {"  -h, --help   diese Hilfe\n", "  --version    Programmname und Version\n",
        "Exit-Codes: 0 Template gespeichert", "; 1 eine Ansi-Datei fehlte", "; 2 Laufzeitfehler",
        "; 3 kein Terminal;", "128 + n durch das Signal n beendet, etwa 129 SIGHUP, 143 SIGTERM",
        "255 mit\nStrg-C abgebrochen.\n"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
}

TEST(Version, BannerAndProjectNameTheSameVersion) {
  EXPECT_STREQ(kVersion, KB_PROJECT_VERSION);
  EXPECT_EQ(BannerTitle(), "VORLIX KULISSENBAU 1.0");
}

}  // namespace
}  // namespace kb
