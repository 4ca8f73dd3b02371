/*
 * Drives the wizard's screens with scripted keys and checks the returned choice, the filled
 * template record and the text and colours left on the console. The keys are queued on the host
 * first, because the call under test runs straight through them; screen files such as TEST.1 must
 * also be in the scratch folder before the call. When the keys run out while the wizard still
 * waits for one, ScriptEnded is thrown, and several tests use this to stop at the pause and look
 * at the screen as it stands there.
 */
#include "app/wizard.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/cp437.h"
#include "testing/scratch_folder.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

class WizardTest : public ::testing::Test {
 protected:
  // The wizard offers what the record already holds as answers, so a test has to start from a
  // cleared record.
  void SetUp() override { ClearTemplate(target.record); }
  // The files carry the name that TypeFirstScreen types, in the capitals the wizard uses for file
  // names. A full pass needs at least as many of them as the user count entered, since the checks
  // stop at the first missing one.
  void WriteScreens(int count) {
    for (int k = 1; k <= count; ++k)
      ScratchFolder::Write("TEST." + std::to_string(k), "\x1b[2J\x1b[1;33mScreen\r\n");
  }
  // Types the answers of the first screen: name and user count.
  void TypeFirstScreen(const std::string& users) { host.Type("test\r").Type(users); }
  // Types the second screen: description, status text, colours, brackets, menu choice.
  void TypeSecondScreen(int menuRights = 0) {
    host.Type("Beschreibung\r").Type("Status\r");
    // These keys move the colour choice away from what is offered; FullPassFillsTheRecord expects
    // foreground 13 and background 2 after them.
    host.Scan(Scan::kLeft, 2).Scan(Scan::kUp).Enter();
    // The backspace removes the offered bracket before the new one is typed. The second answer is
    // left empty, which the record keeps as a blank.
    host.Type("\b<\r").Type("\b\r");
    // The number of steps to the right picks the menu entry: 0 goes on, 1 starts over, 2 aborts.
    host.Scan(Scan::kRight, menuRights).Enter();
  }
  // Finds the first row whose text starts with the given text (0 when none).
  int FindRow(const std::string& start) {
    // Rows count from 1 to 25, so 0 is free to mean that no row matches.
    for (int row = 1; row <= 25; ++row)
      if (test::RowLine(console, row).rfind(start, 0) == 0) return row;
    return 0;
  }
  ScratchFolder folder;
  ScriptedHost host;
  // Refers to host, and playback below refers to the console, so the three must stay declared in
  // this order.
  Console console{host};
  // One pass of the wizard over the template.
  WizardChoice Wizard() { return TemplateWizard(console, target, playback.Player()); }
  DialogueTemplate target;
  DialoguePlayback playback{console};
};

// One step to the right leaves the first entry, so Enter picks the abort. RowChars takes the row
// and then the columns, while AttributeAt takes the column before the row.
TEST_F(WizardTest, WelcomeScreenTextAndMenu) {
  host.Scan(Scan::kRight).Enter();
  EXPECT_EQ(WelcomeScreen(console), WelcomeChoice::kAbort);
  EXPECT_EQ(test::RowChars(console, 1, 32, 49), "VORLIX KULISSENBAU");
  EXPECT_EQ(console.AttributeAt(32, 1), 0x0F);
  EXPECT_EQ(test::RowLine(console, 3),
            "            Willkommen beim Vorlix Kulissenbau.  Mit diesem Programm");
  EXPECT_EQ(test::RowLine(console, 13),
            Cp437FromUtf8("                 DIE ANSIS DÜRFEN HÖCHSTENS 23 ZEILEN LANG SEIN!"));
  EXPECT_EQ(test::RowLine(console, 24),
            Cp437FromUtf8(" Wähle 'Weiter', um mit dem Erstellen des Templates zu beginnen."));
  EXPECT_EQ(test::RowLine(console, 25), "  [Weiter]  [Programmabbruch]");
}

TEST_F(WizardTest, FullPassFillsTheRecord) {
  WriteScreens(3);
  TypeFirstScreen("3\r");
  TypeSecondScreen();
  EXPECT_EQ(Wizard(), WizardChoice::kGoOn);
  // No key may be left over: a question that was skipped would leave its answer in the queue.
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_EQ(target.name, "TEST");
  const TemplateRecord& r = target.record;
  EXPECT_EQ(r.MaxUsers, 3);
  EXPECT_EQ(FieldText(r.Description), "Beschreibung");
  // The wizard puts a blank in front of the typed status text.
  EXPECT_EQ(FieldText(r.StatusText), " Status");
  EXPECT_EQ(r.StatusForeground, 13);
  EXPECT_EQ(r.StatusBackground, 2);
  EXPECT_EQ(r.OpenBracket, '<');
  EXPECT_EQ(r.CloseBracket, ' ');
  const int preview = FindRow(" Status");
  ASSERT_GT(preview, 0);
  // The attribute holds the background in its upper four bits and the foreground in the lower
  // four: 2 * 16 + 13 = 0x2D.
  EXPECT_EQ(console.AttributeAt(1, preview), 0x2D);
  EXPECT_EQ(console.AttributeAt(80, preview), 0x2D);  // the whole row shows the colour
  EXPECT_EQ(test::RowLine(console, preview + 3), Cp437FromUtf8("Öffnende Klammer   :  <"));
  EXPECT_EQ(test::RowLine(console, preview + 4), Cp437FromUtf8("Schließende Klammer:"));
  EXPECT_EQ(test::RowLine(console, 25), "  [Weiter]  [Nochmal alles von vorn]  [Programmabbruch]");
}

// 1 and 11 lie just outside the range, the empty answer and "ab" are no numbers, and $A is
// hexadecimal for 10, the first answer that is accepted. That is why ten screens are written.
TEST_F(WizardTest, RefusedUserCountsAreAskedAgain) {
  WriteScreens(10);
  TypeFirstScreen("1\r11\r\rab\r$A\r");
  TypeSecondScreen();
  EXPECT_EQ(Wizard(), WizardChoice::kGoOn);
  EXPECT_EQ(target.record.MaxUsers, 10);
}

TEST_F(WizardTest, AcceptedUserCounts) {
  for (auto [answer, users] : {std::pair{"2", 2}, {"10", 10}, {"07", 7}, {"$a", 10}}) {
    // Without this the next pass would offer the texts of the one before, and the typed answers
    // would meet fields that are already filled.
    ClearTemplate(target.record);
    WriteScreens(10);
    TypeFirstScreen(std::string(answer) + "\r");
    TypeSecondScreen();
    EXPECT_EQ(Wizard(), WizardChoice::kGoOn) << answer;
    EXPECT_EQ(target.record.MaxUsers, users) << answer;
  }
}

// No screen is written, so once 2 is accepted the check of TEST.1 fails and the wizard waits at
// the pause, with all the refused answers still on the screen.
TEST_F(WizardTest, RefusedAnswersStayOnTheirLines) {
  TypeFirstScreen("1\r11\rab\r2\r");
  EXPECT_THROW(Wizard(), ScriptEnded);  // stops at the pause: no TEST.1
  const std::vector<std::string> expected = {
      "Jedes Template besteht aus mehreren Dateien, und zwar aus dem",
      "Templatefile <NAME>.VLX und aus den Ansis <NAME>.1, <NAME>.2 usw.",
      "",
      "Dateiname des Templates (ohne Extension): test",
      "",
      "Tip: Falls Du z.B. sowieso nur 5 Lines in Deiner Mailbox hast,",
      Cp437FromUtf8("kannst Du Dir das Malen von überflüssigen Ansis sparen, wenn Du"),
      Cp437FromUtf8("bei der nächsten Frage 5 eingibst."),
      "",
      Cp437FromUtf8("Wieviele User sollen maximal gleichzeitig chatten können (2-10)? 1"),
      Cp437FromUtf8("Wieviele User sollen maximal gleichzeitig chatten können (2-10)? 11"),
      Cp437FromUtf8("Wieviele User sollen maximal gleichzeitig chatten können (2-10)? ab"),
      Cp437FromUtf8("Wieviele User sollen maximal gleichzeitig chatten können (2-10)? 2"),
      "",
      Cp437FromUtf8("Überprüfe TEST.1 ... DATEI NICHT GEFUNDEN!")};
  // The first expected text belongs to row 3, so the answer 1, at index 9, stands in row 12, where
  // the colours are checked below.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(test::RowLine(console, int(i) + 3), expected[i]) << "row " << i + 3;
  EXPECT_EQ(console.AttributeAt(68, 12), 0x0F);  // the typed answer in white
  EXPECT_EQ(console.AttributeAt(1, 12), 0x07);
}

TEST_F(WizardTest, MissingScreenStopsTheChecksAndAborts) {
  WriteScreens(1);
  // A good third screen shows that the checks end at the missing second one and do not merely find
  // nothing more to report.
  ScratchFolder::Write("TEST.3", "fits");
  TypeFirstScreen("3\r");
  EXPECT_THROW(Wizard(), ScriptEnded);  // stops at the pause
  const int first = FindRow(Cp437FromUtf8("Überprüfe TEST.1"));
  ASSERT_GT(first, 0);
  EXPECT_EQ(test::RowLine(console, first), Cp437FromUtf8("Überprüfe TEST.1 ... OK"));
  EXPECT_EQ(test::RowLine(console, first + 1),
            Cp437FromUtf8("Überprüfe TEST.2 ... DATEI NICHT GEFUNDEN!"));
  EXPECT_EQ(test::RowLine(console, first + 3),
            Cp437FromUtf8("Überprüfe, ob die Datei vorhanden ist oder male"));
  EXPECT_EQ(test::RowLine(console, first + 4), "ggf. ein entsprechendes Ansi!");
  // RowChars is used here because it keeps the two blanks after the colon, up to column 25.
  EXPECT_EQ(test::RowChars(console, first + 6, 1, 25), Cp437FromUtf8("Bitte [Return] drücken:  "));

  EXPECT_EQ(FindRow(Cp437FromUtf8("Überprüfe TEST.3")), 0);
}

TEST_F(WizardTest, TooLongScreenIsReported) {
  WriteScreens(2);
  std::string lines;
  // 24 lines, one more than the 23 a screen may have.
  for (int i = 0; i < 24; ++i) lines += "line\r\n";
  ScratchFolder::Write("TEST.2", lines);
  TypeFirstScreen("2\r");
  EXPECT_THROW(Wizard(), ScriptEnded);  // stops at the pause
  const int row = FindRow(Cp437FromUtf8("Überprüfe TEST.2"));
  ASSERT_GT(row, 0);
  EXPECT_EQ(test::RowLine(console, row), Cp437FromUtf8("Überprüfe TEST.2 ... FEHLERHAFTES ANSI"));
  EXPECT_EQ(test::RowLine(console, row + 2),
            Cp437FromUtf8("Die Datei ist zu lang (länger als 23 Zeilen) oder enthält"));
  EXPECT_EQ(test::RowLine(console, row + 3), "fehlerhafte Ansi-Sequenzen. Bitte korrigieren.");
}

TEST_F(WizardTest, EnterAtThePauseAborts) {
  TypeFirstScreen("2\r");
  // This single Enter ends the pause; the abort follows without a menu.
  host.Enter();
  EXPECT_EQ(Wizard(), WizardChoice::kAbort);
  EXPECT_GT(FindRow(Cp437FromUtf8("Bitte [Return] drücken:")), 0);
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST_F(WizardTest, EmptyNameAbortsAtOnce) {
  host.Enter();
  EXPECT_EQ(Wizard(), WizardChoice::kAbort);
  // The question for the user count was not reached.
  EXPECT_EQ(FindRow(Cp437FromUtf8("Wieviele User")), 0);
}

// The status text is stored with a blank in front. The second pass must offer it without that
// blank, or it would gain another one each time it is accepted.
TEST_F(WizardTest, SecondPassOffersTheTextsWithoutGrowingBlanks) {
  WriteScreens(2);
  TypeFirstScreen("2\r");
  host.Type("Beschreibung\r").Type(std::string(78, 's') + "\r").Enter().Enter().Enter();
  host.Scan(Scan::kRight).Enter();
  EXPECT_EQ(Wizard(), WizardChoice::kStartOver);
  // Element 0 holds the length of the text: the blank and 78 letters make 79.
  EXPECT_EQ(target.record.StatusText[0], 79);
  TypeFirstScreen("2\r");
  // One Enter each for the description, the status text, the colours, the two brackets and the
  // menu.
  host.Enter().Enter().Enter().Enter().Enter().Enter();  // accept everything as offered
  EXPECT_EQ(Wizard(), WizardChoice::kGoOn);
  EXPECT_EQ(FieldText(target.record.Description), "Beschreibung");
  EXPECT_EQ(FieldText(target.record.StatusText), " " + std::string(78, 's'));
  EXPECT_EQ(target.record.OpenBracket, '[');
  EXPECT_EQ(target.record.CloseBracket, ']');
}

TEST_F(WizardTest, ANameNoFileCanHaveHereIsExplainedAndAskedForAgain) {
#ifdef _WIN32
  // The refused name costs only its own line and an explanation; the second name is then taken,
  // and the user count leads to the pause at the missing TEST.1.
  host.Type("aux\r").Type("test\r").Type("2\r");
  EXPECT_THROW(Wizard(), ScriptEnded);  // stops at the pause: no TEST.1
  EXPECT_EQ(target.name, "TEST");
  EXPECT_EQ(test::RowLine(console, 6), "Dateiname des Templates (ohne Extension): aux");
  EXPECT_EQ(test::RowLine(console, 7),
            Cp437FromUtf8("AUX ist unter Windows kein möglicher Name: AUX ist ein Gerätename."));
  EXPECT_EQ(test::RowLine(console, 8), "");
  EXPECT_EQ(test::RowLine(console, 9), "Dateiname des Templates (ohne Extension): test");
#else
  // Here the first name is accepted, so the next answer is already the user count, and the script
  // ends at the pause for the missing AUX.1.
  host.Type("aux\r").Type("2\r");
  EXPECT_THROW(Wizard(), ScriptEnded);  // every name is a file name here
  EXPECT_EQ(target.name, "AUX");
  EXPECT_EQ(test::RowLine(console, 7), "");
#endif
}

TEST_F(WizardTest, NameIsUpperCasedForTheFileNames) {
  // Empty files pass the check. They are written in capitals because a file system that tells
  // cases apart would not find them under the typed spelling.
  ScratchFolder::Write("MIX.1", "");
  ScratchFolder::Write("MIX.2", "");
  host.Type("mIx\r2\r");
  TypeSecondScreen(2);
  EXPECT_EQ(Wizard(), WizardChoice::kAbort);
  // The name stays in the template even though the operator aborts at the end.
  EXPECT_EQ(target.name, "MIX");
}

}  // namespace
}  // namespace kb
