/*
 * Runs ProgramDriver with fake stages on a scripted keyboard and checks what each way of ending
 * leaves behind: exit code, screen rows, files in the scratch folder, cause and report lines. The
 * fixture's fields steer the fakes and record their calls, so a test sets them before a run and
 * reads them after it. Saving is real; two tests wrap a system call to place a Ctrl-Break at an
 * exact moment. One test calls SaveDialogueTemplate directly, without the driver.
 */
#include "app/driver.h"

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "base/system_error.h"
#include "console/program_exit.h"
#include "frame/guarded_run.h"
#include "testing/scratch_folder.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

class DriverTest : public ::testing::Test {
 protected:
  // Stages that only record their calls; the wizard sets a template of four users.
  Stages FakeStages(std::vector<WizardChoice> wizardAnswers) {
    // This replaces the answers but leaves wizardCalls as it is. A test that runs the driver again
    // after the wizard was called must set the counter to 0 first.
    answers = std::move(wizardAnswers);
    // The lambdas capture this and read the fields when they are called, so a field changed after
    // FakeStages still takes effect.
    return {[this](Console&) { return welcomeAnswer; },
            [this](Console&, DialogueTemplate& t, AnsiPlayer&) {
              t.name = name;
              t.record.MaxUsers = 4;
              t.faultyScreen = wizardFaultyScreen;
              t.faultyFit = wizardFaultyFit;
              // Each call uses up one answer, so the list must end with kGoOn or kAbort; after
              // kStartOver the driver calls the wizard again.
              return answers[wizardCalls++];
            },
            [this](Console&, DialoguePlayback&, DialogueTemplate&, LastUsedChoices&, int s) {
              situations.push_back(s);
              // Situations count from 1, so a missingScreen of 0 matches none and every layout
              // succeeds.
              return s != missingScreen;
            }};
  }
  ScratchFolder folder;
  ScriptedHost host;
  // The console is built on the host, so host must be declared before it.
  Console console{host};
  WelcomeChoice welcomeAnswer = WelcomeChoice::kGoOn;
  std::vector<WizardChoice> answers;
  int wizardCalls = 0;
  int missingScreen = 0;  // the situation whose screen the layout does not find
  std::string name = "TEST";
  int wizardFaultyScreen = 0;  // the screen the wizard's check finds faulty
  ScreenFit wizardFaultyFit = ScreenFit::kFits;
  std::vector<int> situations;
};

TEST_F(DriverTest, NormalRunSavesAndShowsTheSummary) {
  const RunOutcome outcome = ProgramDriver(
      console,
      FakeStages({WizardChoice::kStartOver, WizardChoice::kStartOver, WizardChoice::kGoOn}));
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(wizardCalls, 3);
  // The driver lays out situations 1 to MaxUsers, which the fake wizard set to 4, and only after
  // the wizard's kGoOn.
  EXPECT_EQ(situations, (std::vector<int>{1, 2, 3, 4}));
  const auto bytes = ScratchFolder::Read("TEST.VLX");
  ASSERT_EQ(bytes.size(), 2389u);
  EXPECT_EQ(bytes[82], 4);
  // The window entries start at byte 1189 and take 12 bytes each, so this is the last byte of the
  // first entry.
  EXPECT_EQ(bytes[1189 + 11], 2);  // the layout defaults were applied
  const std::vector<std::string> expected = {
      "Template abspeichern...OK",
      "",
      "Das Template ist nun in den Dateien TEST.VLX und in den",
      "Ansi-Dateien TEST.1 bis TEST.4 gespeichert.",
      "",
      Cp437FromUtf8("Viel Spaß damit!"),
      "",
      "VORLIX KULISSENBAU 1.0",
      Cp437FromUtf8("Templates für das Vorlix-Chatmodul")};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(test::RowLine(console, int(i) + 1), expected[i]);
  EXPECT_EQ(outcome.cause, "");
  // There was no earlier TEST.VLX, so there is nothing to keep as a backup.
  EXPECT_FALSE(std::filesystem::exists("TEST.BAK"));
}

// The rows of the summary a successful save shows.
std::vector<std::string> SummaryRows() {
  // The tenth, empty row shows that nothing follows the banner, such as the message of a
  // Ctrl-Break.
  return {"Template abspeichern...OK",
          "",
          "Das Template ist nun in den Dateien TEST.VLX und in den",
          "Ansi-Dateien TEST.1 bis TEST.4 gespeichert.",
          "",
          Cp437FromUtf8("Viel Spaß damit!"),
          "",
          "VORLIX KULISSENBAU 1.0",
          Cp437FromUtf8("Templates für das Vorlix-Chatmodul"),
          ""};
}

TEST_F(DriverTest, ACtrlBreakDuringTheSaveEndsTheRunBeforeTheOldFileIsReplaced) {
  ScratchFolder::Write("TEST.VLX", "old template");
  host.Break();
  FileCalls calls;
  // Reading the scripted break inside fsync places it after the record is written but before the
  // rename. The save's lastChance hook then calls CheckBreakNow, the last point at which a break
  // can still stop the replacement.
  calls.fsync = [this](int fd) {
    host.ReadEvent();  // the operator presses Ctrl-C while the record is being synced
    return SyncFile(fd);
  };
  const RunOutcome outcome = ProgramDriver(console, FakeStages({WizardChoice::kGoOn}), calls);
  EXPECT_EQ(outcome.code, 255);
  // The break leaves the save as a ProgramExit, before a cause line is composed, so cause stays
  // empty.
  EXPECT_EQ(outcome.cause, "");
  EXPECT_EQ(test::RowLine(console, 1), "Kulissenbau mit Ctrl-Break abgebrochen.");
  EXPECT_EQ(test::RowLine(console, 2), "");
  const auto old = ScratchFolder::Read("TEST.VLX");
  EXPECT_EQ(std::string(old.begin(), old.end()), "old template");
  // The one entry is the old TEST.VLX: neither a temporary file nor a TEST.BAK is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST_F(DriverTest, ACtrlBreakOnceTheTemplateIsInPlaceIsDropped) {
  ScratchFolder::Write("TEST.VLX", "old template");
  host.Break();
  FileCalls calls;
  // The real rename runs first, so the break arrives when the new template is already in place.
  // Testing the target name keeps a rename to another file from using up the break.
  calls.rename = [this](const char* from, const char* to) {
    const int result = RenameFile(from, to);
    if (std::string_view(to).ends_with("TEST.VLX")) host.ReadEvent();  // Ctrl-C just after
    return result;
  };
  const RunOutcome outcome = ProgramDriver(console, FakeStages({WizardChoice::kGoOn}), calls);
  EXPECT_EQ(outcome.code, 0);
  const std::vector<std::string> expected = SummaryRows();
  // All ten rows must match, because the summary is written with calls that do not act on a break.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(test::RowLine(console, int(i) + 1), expected[i]);
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX").size(), 2389u);
  const auto backup = ScratchFolder::Read("TEST.BAK");
  EXPECT_EQ(std::string(backup.begin(), backup.end()), "old template");
  // The two entries are the new template and its backup, with no temporary file beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);
}

TEST_F(DriverTest, AbortFromWelcomeAndFromWizard) {
  welcomeAnswer = WelcomeChoice::kAbort;
  EXPECT_EQ(ProgramDriver(console, FakeStages({WizardChoice::kGoOn})).code, 0);
  // The driver returns before the wizard stage, so the counter is still 0 and the second run below
  // starts at its first answer.
  EXPECT_EQ(wizardCalls, 0);
  EXPECT_EQ(test::RowLine(console, 1), "VORLIX KULISSENBAU 1.0");
  EXPECT_EQ(test::RowLine(console, 2), Cp437FromUtf8("Templates für das Vorlix-Chatmodul"));
  EXPECT_EQ(test::RowLine(console, 3), "");

  welcomeAnswer = WelcomeChoice::kGoOn;
  EXPECT_EQ(
      ProgramDriver(console, FakeStages({WizardChoice::kStartOver, WizardChoice::kAbort})).code, 0);
  EXPECT_EQ(wizardCalls, 2);
  EXPECT_TRUE(situations.empty());
  EXPECT_EQ(test::RowLine(console, 1), "VORLIX KULISSENBAU 1.0");
  EXPECT_FALSE(std::filesystem::exists("TEST.VLX"));
}

TEST_F(DriverTest, FailedSaveSaysSoAndEndsWithCode1) {
  // A file cannot be renamed over a directory, so this makes the replacement fail with EISDIR.
  std::filesystem::create_directory("TEST.VLX");
  const RunOutcome outcome = ProgramDriver(console, FakeStages({WizardChoice::kGoOn}));
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(test::RowLine(console, 1), "Template abspeichern...FEHLER!");
  EXPECT_EQ(test::RowLine(console, 2), "");
  EXPECT_EQ(test::RowLine(console, 3), "Konnte Templatedatei TEST.VLX nicht abspeichern!");
  EXPECT_EQ(test::RowLine(console, 4), "");
  EXPECT_TRUE(std::filesystem::is_directory("TEST.VLX"));
  // Only the directory is left: the failed save has removed its temporary file and made no backup.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
  EXPECT_EQ(outcome.cause, "Kulissenbau: Konnte TEST.VLX nicht abspeichern: " +
                               DescribeSystemError("Ersetzen von TEST.VLX", EISDIR) + ".");
}

TEST_F(DriverTest, CtrlBreakRunsTheHookAndEndsWith255) {
  // The first WaitEvent of the layout takes the x and the second meets the break, so the layout
  // never returns.
  host.Type("x").Break().Type("yz");
  Stages stages = FakeStages({WizardChoice::kGoOn});
  stages.layout = [](Console& c, DialoguePlayback&, DialogueTemplate&, LastUsedChoices&, int) {
    c.WaitEvent();
    c.WaitEvent();
    return true;
  };
  const RunOutcome outcome = ProgramDriver(console, stages);
  EXPECT_EQ(outcome.code, 255);
  EXPECT_EQ(test::RowLine(console, 1), "Kulissenbau mit Ctrl-Break abgebrochen.");
  EXPECT_EQ(console.CursorRow(), 2);
  // No stage asks for y and z, so a count of 0 shows that keys typed behind the break are
  // discarded.
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_FALSE(std::filesystem::exists("TEST.VLX"));
}

TEST_F(DriverTest, RuntimeFailureRunsTheHookAndGoesOnToTheGuardedRun) {
  Stages stages = FakeStages({WizardChoice::kGoOn});
  // This is not a ProgramExit, so the driver runs the hook and throws it on; GuardedRun then turns
  // it into the report line and the exit code.
  stages.layout = [](Console&, DialoguePlayback&, DialogueTemplate&, LastUsedChoices&,
                     int) -> bool { throw RuntimeFailure("read error on TEST.1"); };
  std::vector<std::string> reports;
  EXPECT_EQ(GuardedRun("Kulissenbau", reports, [&] { return ProgramDriver(console, stages).code; }),
            kExitRuntimeFailure);
  EXPECT_EQ(reports, std::vector<std::string>{
                         "Kulissenbau: Laufzeitfehler: read error on TEST.1 (Exit-Code 2)"});
  // The driver runs the same hook for a failure as for a break, so the screen shows the same row.
  EXPECT_EQ(test::RowLine(console, 1), "Kulissenbau mit Ctrl-Break abgebrochen.");
}

TEST_F(DriverTest, AScreenMissingInTheLayoutEndsWithCode1AndNothingSaved) {
  missingScreen = 2;
  const RunOutcome outcome = ProgramDriver(console, FakeStages({WizardChoice::kGoOn}));
  EXPECT_EQ(outcome.code, kExitScreenMissing);
  // The run ends at the first layout that returns false, so situations 3 and 4 are never reached.
  EXPECT_EQ(situations, (std::vector<int>{1, 2}));
  EXPECT_FALSE(std::filesystem::exists("TEST.VLX"));
}

TEST_F(DriverTest, TheSummaryNamesTheFilesAsTheyAreOnDisk) {
  std::filesystem::create_directories("vorlagen");
  ScratchFolder::Write("vorlagen/gr\xc3\xbcn.1", "");
  ScratchFolder::Write("vorlagen/GR\xc3\x9cN.2", "");
  DialogueTemplate target;
  // The name is in CP437, where 0x81 is ü and 0x9A is Ü. It differs in case from the folder and
  // from the first screen on disk, which must be found all the same.
  target.name = "VORLAGEN/GR\x81N";
  target.record.MaxUsers = 2;
  TerminationHook hook;
  std::string cause;
  ASSERT_TRUE(SaveDialogueTemplate(console, target, hook, cause, {})) << cause;
  // The new file goes into the existing lower-case folder, while its own name is written in upper
  // case, ü as Ü.
  EXPECT_TRUE(std::filesystem::exists(DiskName("vorlagen/GR\xc3\x9cN.VLX")));
  EXPECT_EQ(test::RowLine(console, 3),
            "Das Template ist nun in den Dateien vorlagen/GR\x9aN.VLX und in den");
  EXPECT_EQ(test::RowLine(console, 4),
            "Ansi-Dateien vorlagen/gr\x81n.1 bis vorlagen/GR\x9aN.2 gespeichert.");
}

// The current folder, as the report lines show it.
std::string Here() {
  return Utf8Name(std::filesystem::current_path());
}

// The absolute path of a file in the current folder, as the system writes it.
std::string InHere(const std::string& name) {
  // DiskName turns the UTF-8 name into a path and Utf8Name turns the result back, since report
  // lines are UTF-8 and not CP437.
  return Utf8Name(std::filesystem::absolute(DiskName(name)));
}

// A screen of one short row, which the check finds fitting.
constexpr const char* kShortScreen = "\x1b[2JChat\r\n";

TEST_F(DriverTest, AfterASaveTheReportsGiveThePathTheCheckAndTheWorkshopCommand) {
  struct Case {
    std::string name;                  // as the wizard holds it (CP437)
    std::vector<std::string> screens;  // the screen files on disk
    std::string vlx;                   // NAME.VLX on disk
    std::string found;                 // what the check finds
    std::string word;                  // NAME in the commands
  };
  // The wizard sets four users, so no screens give 4 errors and three screens give 1. Hints are
  // counted in the line only when there are no errors. In the commands a name with a blank is
  // quoted, while one with umlauts stays as it is.
  const std::vector<Case> cases = {
      {"TEST", {}, "TEST.VLX", "4 Fehler — kulissenbau-vorschau --check TEST zeigt sie", "TEST"},
      {"TEST",
       {"TEST.1", "TEST.2", "TEST.3"},
       "TEST.VLX",
       "1 Fehler — kulissenbau-vorschau --check TEST zeigt sie",
       "TEST"},
      {"TEST",
       {"TEST.1", "TEST.2", "TEST.3", "TEST.4"},
       "TEST.VLX",
       "keine Fehler, 60 Hinweise",
       "TEST"},
      {"SUB/GR\x81N",
       {"sub/gr\xc3\xbcn.1", "sub/GR\xc3\x9cN.2", "sub/GR\xc3\x9cN.3", "sub/GR\xc3\x9cN.4"},
       "sub/GR\xc3\x9cN.VLX",
       "keine Fehler, 60 Hinweise",
       "sub/GR\xc3\x9cN"},
      {"MEIN TEST",
       {},
       "MEIN TEST.VLX",
       "4 Fehler — kulissenbau-vorschau --check 'MEIN TEST' zeigt sie",
       "'MEIN TEST'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so files saved by an earlier case cannot change what the
    // check finds.
    ScratchFolder scratch;
    std::filesystem::create_directory("sub");
    for (const std::string& screen : c.screens) ScratchFolder::Write(screen, kShortScreen);
    name = c.name;
    // Without this reset the second case would read past its single answer.
    wizardCalls = 0;
    const RunOutcome outcome = ProgramDriver(console, FakeStages({WizardChoice::kGoOn}));
    EXPECT_EQ(outcome.code, 0);
    EXPECT_TRUE(std::filesystem::exists(DiskName(c.vlx)));
    EXPECT_EQ(
        outcome.reports,
        (std::vector<std::string>{"Kulissenbau: Template gespeichert in " + InHere(c.vlx) +
                                      "; die Prüfung findet " + c.found + ".",
                                  "Kulissenbau: Bearbeiten mit: kulissenbau-werkstatt " + c.word}));
  }
}

TEST_F(DriverTest, AFailedSaveOrAnAbortGivesNoReports) {
  std::filesystem::create_directory("TEST.VLX");
  // A failed save explains itself through cause instead, which leaves reports empty.
  EXPECT_EQ(ProgramDriver(console, FakeStages({WizardChoice::kGoOn})).reports,
            std::vector<std::string>{});
  wizardCalls = 0;
  // An abort is reported only when the wizard named a faulty screen, and here wizardFaultyScreen
  // is 0.
  EXPECT_EQ(ProgramDriver(console, FakeStages({WizardChoice::kAbort})).reports,
            std::vector<std::string>{});
}

TEST_F(DriverTest, AFaultyScreenIsReportedWithTheFolderSearched) {
  struct Case {
    std::string name;
    int wizardScreen;  // 0: the layout misses screen 2 instead
    ScreenFit fit;
    int code;
    std::string folder;  // under the current one
    std::string report;  // with FOLDER for the folder searched
  };
  // The same missing screen ends with code 1 when the layout meets it, but with 0 when the wizard
  // does, since that counts as an abort. In the last case SUB moves out of the file name and into
  // the folder shown, spelt as on disk.
  const std::vector<Case> cases = {
      {"TEST", 0, ScreenFit::kMissing, 1, "",
       "Kulissenbau: Ansi-Datei TEST.2 nicht gefunden (gesucht im Ordner FOLDER)."},
      {"TEST", 3, ScreenFit::kMissing, 0, "",
       "Kulissenbau: Ansi-Datei TEST.3 nicht gefunden (gesucht im Ordner FOLDER)."},
      {"TEST", 1, ScreenFit::kTooTall, 0, "",
       "Kulissenbau: Ansi-Datei TEST.1 ist länger als 23 Zeilen oder fehlerhaft (im Ordner "
       "FOLDER)."},
      {"SUB/TEST", 0, ScreenFit::kMissing, 1, "sub",
       "Kulissenbau: Ansi-Datei TEST.2 nicht gefunden (gesucht im Ordner FOLDER)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ScratchFolder scratch;
    std::filesystem::create_directory("sub");
    name = c.name;
    wizardCalls = 0;
    wizardFaultyScreen = c.wizardScreen;
    wizardFaultyFit = c.fit;
    // Exactly one stage fails in each case: screen 2 in the layout when the wizard finds nothing,
    // otherwise none there.
    missingScreen = c.wizardScreen == 0 ? 2 : 0;
    const RunOutcome outcome = ProgramDriver(
        console, FakeStages({c.wizardScreen == 0 ? WizardChoice::kGoOn : WizardChoice::kAbort}));
    EXPECT_EQ(outcome.code, c.code);
    std::string report = c.report;
    // The 6 is the length of the word FOLDER. The path is filled in here because it depends on the
    // scratch folder of this case.
    report.replace(report.find("FOLDER"), 6, c.folder.empty() ? Here() : InHere(c.folder));
    EXPECT_EQ(outcome.reports, std::vector<std::string>{report});
  }
}

}  // namespace
}  // namespace kb
