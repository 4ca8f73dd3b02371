/*
 * Drives the workshop from two ends: WorkshopMain gets arguments, string streams and a stand-alone
 * interactive function, while RunWorkshop and GuardedWorkshopRun get a console on a scripted host.
 * A run reads its keys from a queue filled beforehand, so a test sets up a scratch folder and its
 * files, opens the template, queues keys, runs, and then compares exit code, reports, console rows
 * and file bytes. Hosts derived from ScriptedHost act when the queue is empty: they throw from
 * inside the workshop's wait for input, which places a signal or failure exactly after the last
 * key. Files are named relative to the current folder, so the ScratchFolder has to exist before
 * the first of them is written or opened.
 */
#include "workshop/program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "base/system_error.h"
#include "console/program_exit.h"
#include "system/file_lock.h"
#include "testing/file_permissions.h"
#include "testing/sample_records.h"
#include "testing/scratch_folder.h"
#include "testing/scripted_host.h"
#include "workshop/edits.h"

namespace kb {
namespace {

// Gives the record's bytes as they lie in memory, so a comparison with a file covers the whole
// record and not just the fields a test names. The two pointers select the vector's range
// constructor; the second is one past the last byte.
std::vector<uint8_t> Bytes(const TemplateRecord& record) {
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  return {p, p + sizeof record};
}

// The record part of a kept edit's file: its bytes after the header.
std::vector<uint8_t> KeptRecordBytes(const std::string& path) {
  const std::vector<uint8_t> bytes = ScratchFolder::Read(path);
  // A file too short to hold the header is returned whole: stepping over the header would pass the
  // end of the vector, and this way a failed comparison still shows what the file held. A file of
  // exactly the header's length gives an empty vector.
  if (bytes.size() < kKeptEditHeaderSize) return bytes;
  return {bytes.begin() + static_cast<std::ptrdiff_t>(kKeptEditHeaderSize), bytes.end()};
}

// A scripted host that, once its keys are used up, ends the run as a signal does (SIGTERM unless
// told otherwise).
class TerminatedHost : public ScriptedHost {
 public:
  // The default 143 is 128 plus 15, the number of SIGTERM, as shells report a process ended by a
  // signal.
  explicit TerminatedHost(int code = 143) : code_(code) {}
  using ScriptedHost::ReadEvent;
  // The queue is checked before the base class is asked, so all the queued keys reach the workshop
  // first and the exception then rises out of its next wait for input. The using declaration keeps
  // any other ReadEvent overloads visible, which this override would hide.
  std::optional<Event> ReadEvent(std::optional<int64_t> timeoutMs) override {
    if (KeysLeft() == 0) throw ProgramExit{code_};
    return ScriptedHost::ReadEvent(timeoutMs);
  }

 private:
  int code_;
};

// A scripted host that, once its keys are used up, fails as a screen read or an allocation can.
class FailingHost : public ScriptedHost {
 public:
  // The callable is expected to throw. If it returned, ReadEvent would go on to ask the base class
  // for an event with no key left.
  explicit FailingHost(std::function<void()> fail) : fail_(std::move(fail)) {}
  using ScriptedHost::ReadEvent;
  std::optional<Event> ReadEvent(std::optional<int64_t> timeoutMs) override {
    if (KeysLeft() == 0) fail_();
    return ScriptedHost::ReadEvent(timeoutMs);
  }

 private:
  std::function<void()> fail_;
};

// Runs the workshop on the console to its end and gives the outcome.
WorkshopOutcome OutcomeOf(Console& console, OpenedTemplate& opened) {
  WorkshopOutcome outcome;
  // RunWorkshop fills the outcome through the reference, but an exception passes through here and
  // the outcome is lost with it. Tests of run-time failures therefore call GuardedWorkshopRun,
  // which turns the exception into a code and report lines.
  RunWorkshop(console, opened, outcome);
  return outcome;
}

TEST(WorkshopMainTest, CallsThatAreWrongOrAskForHelpWriteNothing) {
  ScratchFolder folder;
  const std::string usage = WorkshopUsage();
  ASSERT_TRUE(usage.starts_with("Aufruf: kulissenbau-werkstatt NAME\n"));
  const struct {
    std::vector<std::string> arguments;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"-h"}, 0, usage, ""},
      {{"--version"}, 0, "kulissenbau-werkstatt 1.0\n", ""},
      {{}, 2, "", usage},
      {{"A", "B"}, 2, "", usage},
      {{"--bunt"}, 2, "", usage},
      {{"--help", "A"}, 2, "", usage},
  };
  // The streams are new in each round, so out and err hold the text of one call and can be
  // compared whole. An empty expected string thus also proves that the usage text went to the one
  // right stream: to out when it was asked for, to err when the call was wrong.
  for (const auto& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    bool ran = false;
    // The comma expression sets ran and then yields 0 as the exit code. For --help and --version 0
    // is also the expected code, so ran is the one sign that the interactive part was not entered.
    EXPECT_EQ(WorkshopMain(c.arguments, out, err, [&](OpenedTemplate&) { return ran = true, 0; }),
              c.code);
    EXPECT_FALSE(ran);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
    EXPECT_TRUE(std::filesystem::is_empty("."));
  }
  std::ostringstream out;
  std::ostringstream err;
  // The interactive function would return 0, so the 2 comes from the failed opening. The message
  // names FEHLT.VLX for the argument "fehlt": the name is upper-cased and given its extension
  // before the file is looked for.
  EXPECT_EQ(WorkshopMain({"fehlt"}, out, err, [](OpenedTemplate&) { return 0; }), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(err.str().starts_with("Kann FEHLT.VLX nicht")) << err.str();
}

TEST(WorkshopMainTest, ARunTimeFailureEndsWithCode2AndOneReportLine) {
  ScratchFolder folder;
  // The template must be a usable one. Otherwise the opening would already end with code 2 and the
  // throwing function would never be called.
  WriteRecordFile("TEST.VLX", SoundRecord(3));
  const struct {
    const char* what;
    // The lambdas below state their return type because a body that only throws would be deduced
    // as void, which does not convert to a function returning int.
    std::function<int(OpenedTemplate&)> run;
    const char* report;
  } cases[] = {
      {"run-time failure", [](OpenedTemplate&) -> int { throw RuntimeFailure("Lesefehler"); },
       "Kulissenbau-Werkstatt: Laufzeitfehler: Lesefehler (Exit-Code 2)\n"},
      {"too little memory", [](OpenedTemplate&) -> int { throw std::bad_alloc(); },
       "Kulissenbau-Werkstatt: Laufzeitfehler: nicht genug Arbeitsspeicher (Exit-Code 2)\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(WorkshopMain({"test"}, out, err, c.run), kExitRuntimeFailure) << c.what;
    EXPECT_EQ(out.str(), "") << c.what;
    EXPECT_EQ(err.str(), c.report) << c.what;
  }
}

TEST(WorkshopMainTest, UnusableTemplateIsRefusedAndTheNameIsUpperCased) {
  ScratchFolder folder;
  TemplateRecord bad = SoundRecord(3);
  // BAD.VLX has the full size of a record but a value that is refused, while KURZ.VLX holds seven
  // bytes and fails by its length. Both must lead to the same word in the message.
  bad.MaxUsers = 11;
  WriteRecordFile("BAD.VLX", bad);
  ScratchFolder::Write("KURZ.VLX", "zu kurz");
  WriteRecordFile("GUT.VLX", SoundRecord(3));
  for (const char* name : {"bad", "kurz"}) {
    std::ostringstream out, err;
    EXPECT_EQ(WorkshopMain({name}, out, err, [](OpenedTemplate&) { return 0; }), 2) << name;
    // "unbrauchbar" is said of a file that was found and read. With the argument in lower case and
    // the file in upper case, this also shows on a case-sensitive file system that the name was
    // converted before opening.
    EXPECT_NE(err.str().find("unbrauchbar"), std::string::npos) << err.str();
  }
  std::ostringstream out, err;
  std::string opened;
  EXPECT_EQ(WorkshopMain({"gut"}, out, err, [&](OpenedTemplate& o) { return opened = o.name, 0; }),
            0);
  EXPECT_EQ(opened, "GUT");
}

TEST(RunWorkshopTest, TerminationWithChangesKeepsThemInNameSavAndTheNextStartContinues) {
  ScratchFolder folder;
  ScratchFolder::WriteScreens("TEST");  // no screen is missing: a save asks nothing
  const TemplateRecord original = SoundRecord(3);
  WriteRecordFile("TEST.VLX", original);
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
  TerminatedHost host;
  Console console(host);
  // The keys are queued now and read during the run: "2" picks a window, Tab goes on to its second
  // entry, Down moves that entry by one row. After the last key the host throws, while the change
  // is still unsaved.
  host.Type("2\t").Scan(Scan::kDown);
  const WorkshopOutcome outcome = OutcomeOf(console, opened);
  EXPECT_EQ(outcome.code, 143);
  EXPECT_NE(outcome.report.find("TEST.SAV"), std::string::npos) << outcome.report;
  TemplateRecord edited = original;
  // A move by one row raises Top, Bottom and NameRow together, so the window keeps its height and
  // its name stays at the same place in it. Comparing all the record's bytes then shows that
  // nothing else changed.
  WindowEntry(edited, 2, 2).Top += 1;
  WindowEntry(edited, 2, 2).Bottom += 1;
  WindowEntry(edited, 2, 2).NameRow += 1;
  EXPECT_EQ(KeptRecordBytes("TEST.SAV"), Bytes(edited));
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(original));

  // The next start offers it: "Fortsetzen", then Esc and "Speichern".
  OpenedTemplate again;
  // The template has to be opened again: the kept edit is picked up by OpenTemplate, and the first
  // opened was filled before TEST.SAV existed.
  ASSERT_TRUE(OpenTemplate("TEST", again, problem)) << problem;
  ASSERT_TRUE(again.keptEdit.has_value());
  ScriptedHost keys;
  Console next(keys);
  keys.Enter().Esc().Enter();
  EXPECT_EQ(OutcomeOf(next, again).code, 0);
  // Saving the continued edit completes the cycle: the edited record becomes TEST.VLX, the former
  // one goes to TEST.BAK, and TEST.SAV disappears because its changes are now in the template.
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(edited));
  EXPECT_EQ(ScratchFolder::Read("TEST.BAK"), Bytes(original));
  EXPECT_FALSE(std::filesystem::exists("TEST.SAV"));
}

TEST(RunWorkshopTest, ARunTimeFailureKeepsChangesInNameSavAndEndsWithCode2) {
  const std::string failed =
      "Kulissenbau-Werkstatt: Laufzeitfehler: Lesefehler in der Ansi-Datei TEST.2: "
      "Ein-/Ausgabefehler (Exit-Code 2)";
  const std::string noMemory =
      "Kulissenbau-Werkstatt: Laufzeitfehler: nicht genug Arbeitsspeicher (Exit-Code 2)";
  // These lines are for standard error and so hold UTF-8. The literal is broken after \xa4 because
  // a hex escape takes in every hex digit that follows: the c of "chsten" would become part of it.
  const std::string kept =
      "Kulissenbau-Werkstatt: Die ungespeicherten \xc3\x84nderungen stehen in TEST.SAV; beim "
      "n\xc3\xa4"
      "chsten Start kann die Arbeit dort fortgesetzt werden.";
  const struct {
    const char* what;
    std::function<void()> fail;
    bool edited;
    // The order counts, since the whole vector is compared: the failure's own report comes first,
    // then the line about the kept changes. Where nothing was edited the second line is absent.
    std::vector<std::string> reports;
  } cases[] = {
      {"read error",
       [] { throw SystemError("Lesefehler in der Ansi-Datei TEST.2", EIO); },
       true,
       {failed, kept}},
      {"too little memory", [] { throw std::bad_alloc(); }, true, {noMemory, kept}},
      {"nothing edited",
       [] { throw SystemError("Lesefehler in der Ansi-Datei TEST.2", EIO); },
       false,
       {failed}},
  };
  const TemplateRecord original = SoundRecord(3);
  TemplateRecord edited = original;
  WindowEntry(edited, 2, 2).Top += 1;
  WindowEntry(edited, 2, 2).Bottom += 1;
  WindowEntry(edited, 2, 2).NameRow += 1;
  for (const auto& c : cases) {
    // The folder is made anew for each case, so a TEST.SAV kept in one case cannot be found and
    // offered in the next, where it would take the keys meant for editing.
    ScratchFolder folder;
    WriteRecordFile("TEST.VLX", original);
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
    FailingHost host(c.fail);
    Console console(host);
    if (c.edited) host.Type("2\t").Scan(Scan::kDown);
    std::vector<std::string> reports;
    EXPECT_EQ(GuardedWorkshopRun(console, opened, reports), kExitRuntimeFailure) << c.what;
    EXPECT_EQ(reports, c.reports) << c.what;
    EXPECT_EQ(std::filesystem::exists("TEST.SAV"), c.edited) << c.what;
    if (c.edited) {
      EXPECT_EQ(KeptRecordBytes("TEST.SAV"), Bytes(edited)) << c.what;
    }
    // A failure must never put unsaved changes into the template itself; they go to TEST.SAV and
    // the user decides at the next start.
    EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(original)) << c.what;
  }
}

// Writes TEST.VLX and a TEST.SAV made from it that differs in one value, then opens TEST.
void OpenWithKeptEdit(const TemplateRecord& original, OpenedTemplate& opened) {
  WriteRecordFile("TEST.VLX", original);
  TemplateRecord kept = original;
  // One changed value is enough to tell the kept record from the template in a byte comparison.
  // Tests that expect the kept record in TEST.VLX make the same change to their own copy, so the
  // two places must agree.
  kept.StatusForeground = 3;
  // The fingerprint is that of the template just written, so the kept edit counts as belonging to
  // it and "Fortsetzen" is preselected; a bare Enter at the question therefore continues the edit.
  ScratchFolder::Write("TEST.SAV", KeptEditBytes(kept, FingerprintOf(original), 1));
  std::string problem;
  ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
  ASSERT_TRUE(opened.keptEdit.has_value());
}

TEST(RunWorkshopTest, AContinuedKeptEditThatIsDiscardedAtTheEndIsNotOfferedAgain) {
  ScratchFolder folder;
  const TemplateRecord original = SoundRecord(3);
  OpenedTemplate opened;
  // A failed ASSERT inside the helper leaves only the helper. This wrapper ends the test as well,
  // so that it does not go on with a template that was not opened or has no kept edit.
  ASSERT_NO_FATAL_FAILURE(OpenWithKeptEdit(original, opened));
  ScriptedHost keys;
  Console console(keys);
  keys.Enter().Esc().Scan(Scan::kRight).Enter();  // "Fortsetzen", then Esc and "Verwerfen"
  const WorkshopOutcome outcome = OutcomeOf(console, opened);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.report, "");
  // Discarding writes nothing, so TEST.VLX is as before and no TEST.BAK appears. TEST.SAV must go
  // all the same: left in place, it would bring the discarded changes back as an offer at the next
  // start.
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(original));
  EXPECT_FALSE(std::filesystem::exists("TEST.SAV"));
  EXPECT_FALSE(std::filesystem::exists("TEST.BAK"));
}

TEST(RunWorkshopTest, EverySignalThatEndsTheRunKeepsTheChangesInNameSav) {
  // SIGHUP, SIGUSR1, SIGUSR2, SIGTERM, SIGXCPU, SIGPWR, the first real-time signal.
  for (const int code : {129, 138, 140, 143, 152, 158, 162, kExitBreak}) {
    SCOPED_TRACE(code);
    ScratchFolder folder;
    const TemplateRecord original = SoundRecord(3);
    WriteRecordFile("TEST.VLX", original);
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
    TerminatedHost host(code);
    Console console(host);
    host.Type("2\t").Scan(Scan::kDown);
    const WorkshopOutcome outcome = OutcomeOf(console, opened);
    EXPECT_EQ(outcome.code, code);
    EXPECT_NE(outcome.report.find("TEST.SAV"), std::string::npos) << outcome.report;
    EXPECT_TRUE(std::filesystem::exists("TEST.SAV"));
    EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(original));
  }
}

TEST(RunWorkshopTest, TerminationWithoutChangesWritesNothingAndDeclinedKeptEditIsRemoved) {
  ScratchFolder folder;
  const TemplateRecord original = SoundRecord(3);
  OpenedTemplate opened;
  ASSERT_NO_FATAL_FAILURE(OpenWithKeptEdit(original, opened));
  TerminatedHost host;
  Console console(host);
  // The answer takes effect at once: TEST.SAV is removed when "Verwerfen" is chosen. The SIGTERM
  // that follows finds no unsaved changes, so it writes no new TEST.SAV and the report stays
  // empty.
  host.Scan(Scan::kRight).Enter();  // "Verwerfen"
  const WorkshopOutcome outcome = OutcomeOf(console, opened);
  EXPECT_EQ(outcome.code, 143);
  EXPECT_EQ(outcome.report, "");
  EXPECT_FALSE(std::filesystem::exists("TEST.SAV"));
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(original));
}

// A row of the console without trailing blanks.
std::string RowText(const Console& console, int row) {
  std::string text;
  // Columns count from 1 to kColumns. The characters are the console's CP437 bytes, which is why
  // expected rows write umlauts as escapes such as \x84, while texts for standard error are in
  // UTF-8.
  for (int column = 1; column <= kColumns; ++column)
    text += static_cast<char>(console.CharAt(column, row));
  // In a blank row find_last_not_of gives npos, and npos + 1 wraps round to 0, so the result is
  // the empty string. For "ab" followed by blanks it gives 1, and the first 2 characters stay.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Rows 1 and 2 as the normal screen keeps them after the run, without trailing blanks.
std::string ClosingRows(const Console& console) {
  return RowText(console, 1) + "\n" + RowText(console, 2) + "\n";
}

TEST(RunWorkshopTest, TheNormalScreenKeepsWhatBecameOfTheTemplate) {
  // The three ways out at a glance: Esc with nothing changed ends without a question; \x13 is
  // Ctrl-S, after which Esc has nothing left to ask; and Esc with an unsaved change asks, where
  // Right moves from "Speichern" to "Verwerfen".
  const struct {
    std::function<void(ScriptedHost&)> keys;
    const char* closing;
  } cases[] = {
      {[](ScriptedHost& h) { h.Esc(); },
       "Kulissenbau-Werkstatt beendet.\nTEST.VLX ist unver\x84ndert.\n"},
      {[](ScriptedHost& h) { h.Scan(Scan::kDown).Type("\x13").Esc(); },
       "Kulissenbau-Werkstatt beendet.\nTEST.VLX ist gespeichert; die vorige Fassung steht in "
       "TEST.BAK.\n"},
      {[](ScriptedHost& h) { h.Scan(Scan::kDown).Esc().Scan(Scan::kRight).Enter(); },
       "Kulissenbau-Werkstatt beendet.\n\x8enderungen verworfen; TEST.VLX ist wie zuletzt "
       "gespeichert.\n"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    ScratchFolder::WriteScreens("TEST");  // no screen is missing: a save asks nothing
    WriteRecordFile("TEST.VLX", SoundRecord(3));
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
    ScriptedHost host;
    Console console(host);
    c.keys(host);
    EXPECT_EQ(OutcomeOf(console, opened).code, 0) << c.closing;
    EXPECT_EQ(ClosingRows(console), c.closing);
    // An empty queue proves that the run took every key. A run that ended too early, or skipped a
    // question, would leave some behind even if the closing rows were right.
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST(RunWorkshopTest, ASaveThatFailsAtTheEndSaysWhyOnStandardError) {
  ScratchFolder folder;
  ScratchFolder::WriteScreens("TEST");  // no screen is missing: a save asks nothing
  WriteRecordFile("TEST.VLX", SoundRecord(3));
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
  // The template's place is taken by a folder after opening: the writer cannot replace it.
  std::filesystem::remove("TEST.VLX");
  // A folder in the file's place makes the save fail for root too, which a mere lack of write
  // permission would not. It also counts as a change on disk since the opening, so the question
  // about overwriting comes first.
  std::filesystem::create_directory("TEST.VLX");
  ScriptedHost host;
  Console console(host);
  host.Type("2").Scan(Scan::kDown).Esc().Enter();  // "Speichern": TEST.VLX changed on disk,
  host.Scan(Scan::kLeft, 2).Enter();               // "Überschreiben" fails,
  host.Scan(Scan::kRight).Enter();                 // then "Verwerfen"
  const WorkshopOutcome outcome = OutcomeOf(console, opened);
  // The user left in an orderly way, yet the code is 1 because a save failed. The report must name
  // the file, give the reason, and end with what became of the changes, since the screen that
  // showed the failure is gone.
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.report.find("TEST.VLX konnte nicht geschrieben werden"), std::string::npos)
      << outcome.report;
  EXPECT_NE(outcome.report.find("ist ein Verzeichnis"), std::string::npos) << outcome.report;
  EXPECT_TRUE(outcome.report.ends_with("Die Änderungen sind verworfen.")) << outcome.report;
}

// A scripted host that notes whether any screen it showed holds a text (CP437).
class ToldHost : public ScriptedHost {
 public:
  explicit ToldHost(std::string text) : text_(std::move(text)) {}
  void Show(const ScreenView& screen) override {
    // The base class still handles the screen as before; the search is an addition. It goes row by
    // row, so a text that runs over two rows is not found, and told stays true once set, even if a
    // later screen no longer shows the text.
    ScriptedHost::Show(screen);
    for (int row = 1; row <= kRows; ++row) {
      std::string line;
      for (const Cell& cell : screen.screen.Row(row))
        line.push_back(static_cast<char>(cell.Glyph()));
      if (line.find(text_) != std::string::npos) told = true;
    }
  }
  bool told = false;

 private:
  std::string text_;
};

// A scripted host that, once its keys are used up, looks at the files and then ends the run as
// SIGTERM does.
class LookingHost : public ScriptedHost {
 public:
  explicit LookingHost(std::function<void()> look) : look_(std::move(look)) {}
  using ScriptedHost::ReadEvent;
  std::optional<Event> ReadEvent(std::optional<int64_t> timeoutMs) override {
    if (KeysLeft() == 0) {
      // The look happens while the workshop is still waiting for a key, so locks are held and
      // nothing has been written for the ending yet. Only then does the exception start the
      // ending; the other order would never reach the look.
      look_();
      throw ProgramExit{143};
    }
    return ScriptedHost::ReadEvent(timeoutMs);
  }

 private:
  std::function<void()> look_;
};

TEST(RunWorkshopTest, ASecondWorkshopIsToldTheTemplateIsOpenAndMayEndOrOpenItAllTheSame) {
  ScratchFolder folder;
  ScratchFolder::WriteScreens("TEST");  // no screen is missing: a save asks nothing
  const TemplateRecord original = SoundRecord(3);
  WriteRecordFile("TEST.VLX", original);
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
  FileLock first;  // the first workshop's lock
  // Both workshops live in this one process. The test relies on the lock belonging to the FileLock
  // that took it, so that a second one is refused even here.
  ASSERT_EQ(first.Take("TEST.VLX"), FileLock::Result::kTaken);
  const std::string told = "TEST.VLX ist schon in einer anderen Werkstatt offen.";

  // "Beenden" (preselected): nothing is opened or written.
  {
    ToldHost host(told);
    Console console(host);
    host.Enter();
    const WorkshopOutcome outcome = OutcomeOf(console, opened);
    EXPECT_TRUE(host.told);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(host.KeysLeft(), 0u);
    EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(original));
  }
  // "Trotzdem öffnen": the workshop runs and saves.
  {
    ToldHost host(told);
    Console console(host);
    host.Scan(Scan::kLeft).Enter();
    // "2" and Right move the window's first entry by one column, and Ctrl-S saves it, so Esc can
    // end without a question. In MoveWindow below, the last two arguments are the rows and columns
    // of the move, here 0 and 1.
    host.Type("2").Scan(Scan::kRight).Type("\x13").Esc();
    const WorkshopOutcome outcome = OutcomeOf(console, opened);
    EXPECT_TRUE(host.told);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(host.KeysLeft(), 0u);
    EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(MoveWindow(original, 2, 1, 0, 1)));
  }
  // Without another workshop nothing is asked, and the lock is given up at the end.
  first.Release();
  {
    ToldHost host(told);
    Console console(host);
    host.Esc();
    EXPECT_EQ(OutcomeOf(console, opened).code, 0);
    EXPECT_FALSE(host.told);
    EXPECT_EQ(host.KeysLeft(), 0u);
    // Taking the lock after the run shows that the workshop gave it up by itself. The console and
    // host are still alive at this point, so their destruction has no part in it.
    FileLock after;
    EXPECT_EQ(after.Take("TEST.VLX"), FileLock::Result::kTaken);
  }
}

TEST(RunWorkshopTest, TheWorkshopHoldsTheLockWhileItRunsAndOnTheFileItSaved) {
  ScratchFolder folder;
  WriteRecordFile("TEST.VLX", SoundRecord(3));
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
  const struct {
    const char* what;
    const char* keys;
  } cases[] = {{"opened", "2"}, {"saved: TEST.VLX is a new file now", "2\x13"}};
  for (const auto& c : cases) {
    // It starts with the value that fails the check below. A run that never came to the look could
    // otherwise pass unnoticed.
    FileLock::Result seen = FileLock::Result::kTaken;
    LookingHost host([&] {
      FileLock second;
      seen = second.Take("TEST.VLX");
    });
    Console console(host);
    host.Type(c.keys);
    EXPECT_EQ(OutcomeOf(console, opened).code, 143) << c.what;
    EXPECT_EQ(seen, FileLock::Result::kHeldElsewhere) << c.what;
  }
}

// The names in the current folder, sorted.
std::set<std::string> FolderNames() {
  // Comparing the whole set of names finds files that should not be there, such as leftovers of a
  // write, as well as missing ones. filename() drops the leading "./" of the iterator's paths.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename().string());
  return names;
}

// TEST.SAV's bytes now, as a string.
std::string KeptFileText() {
  // Unlike KeptRecordBytes this includes the header, so it serves to show that a kept edit was
  // left untouched and not written again with the same record.
  const std::vector<uint8_t> bytes = ScratchFolder::Read("TEST.SAV");
  return {bytes.begin(), bytes.end()};
}

TEST(KeptEditOfferTest, EachAnswerDoesWhatItSays) {
  const TemplateRecord original = SoundRecord(3);
  TemplateRecord kept = original;
  // This repeats the change OpenWithKeptEdit makes, so that kept equals the record in TEST.SAV and
  // can be compared with TEST.VLX after a continued edit is saved.
  kept.StatusForeground = 3;
  const std::string unchanged = "Kulissenbau-Werkstatt beendet.\nTEST.VLX ist unver\x84ndert.\n";
  const std::string stays = "TEST.SAV bleibt f\x81r einen sp\x84teren Start erhalten.";
  const struct {
    const char* what;
    std::function<void(ScriptedHost&)> keys;
    // Only "Fortsetzen" followed by a save, and "Verwerfen", use up TEST.SAV. Esc, Ctrl-C and
    // Ctrl-Break leave it, and then the third closing row has to tell the user that it is still
    // there.
    bool keptStays;
    bool vlxIsKept;
    std::string closing;
    std::string thirdRow;
  } cases[] = {
      {"Enter continues, Esc and Enter save", [](ScriptedHost& h) { h.Enter().Esc().Enter(); },
       false, true,
       "Kulissenbau-Werkstatt beendet.\nTEST.VLX ist gespeichert; die vorige Fassung steht in "
       "TEST.BAK.\n",
       ""},
      {"Verwerfen removes it", [](ScriptedHost& h) { h.Scan(Scan::kRight).Enter().Esc(); }, false,
       false, unchanged, ""},
      {"Esc opens the template and keeps it", [](ScriptedHost& h) { h.Esc().Esc(); }, true, false,
       unchanged, stays},
      {"Esc, then a save keeps it too",
       [](ScriptedHost& h) { h.Esc().Scan(Scan::kDown).Type("\x13").Esc(); }, true, false,
       "Kulissenbau-Werkstatt beendet.\nTEST.VLX ist gespeichert; die vorige Fassung steht in "
       "TEST.BAK.\n",
       stays},
      {"Ctrl-C ends with nothing changed", [](ScriptedHost& h) { h.Type("\x03"); }, true, false,
       unchanged, stays},
      {"Ctrl-Break ends as Ctrl-C does", [](ScriptedHost& h) { h.Break(); }, true, false, unchanged,
       stays},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    ScratchFolder::WriteScreens("TEST");  // no screen is missing: a save asks nothing
    OpenedTemplate opened;
    ASSERT_NO_FATAL_FAILURE(OpenWithKeptEdit(original, opened));
    const std::string keptBefore = KeptFileText();
    ScriptedHost host;
    Console console(host);
    c.keys(host);
    const WorkshopOutcome outcome = OutcomeOf(console, opened);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.report, "");
    EXPECT_EQ(host.KeysLeft(), 0u);
    EXPECT_EQ(ClosingRows(console), c.closing);
    EXPECT_EQ(RowText(console, 3), c.thirdRow);
    EXPECT_EQ(std::filesystem::exists("TEST.SAV"), c.keptStays);
    if (c.keptStays) {
      EXPECT_EQ(KeptFileText(), keptBefore);
    }
    // After a continued edit TEST.VLX must be the kept record, and after a run without a save the
    // original. In the case with Esc and a save it is neither, because Down moved a window first,
    // so its content is not compared here.
    if (c.vlxIsKept) {
      EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(kept));
    } else if (!c.closing.ends_with("TEST.BAK.\n")) {
      EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(original));
    }
  }
}

TEST(KeptEditOfferTest, TheQuestionSaysWhereTheEditComesFromAndPreselectsAccordingly) {
  const TemplateRecord original = SoundRecord(3);
  TemplateRecord kept = original;
  kept.StatusForeground = 3;
  // The fingerprint of a record that differs from TEST.VLX in one value makes the kept edit look
  // as if it began from another version of the template.
  TemplateRecord other = original;
  other.MaxUsers = 10;
  const std::string keptBytes(reinterpret_cast<const char*>(&kept), sizeof kept);
  const struct {
    const char* what;
    std::string file;
    std::string question;
    // In "  [Fortsetzen]  [Verwerfen]" the first bracket stands in column 3. That item is 12
    // characters wide and ends in column 14, two blanks follow, and the second bracket stands in
    // column 17.
    int preselected;  // the column of the chosen item's bracket
  } cases[] = {
      {"its own template", KeptEditBytes(kept, FingerprintOf(original), 1),
       " In TEST.SAV stehen ungespeicherte \x8enderungen vom letzten Lauf. Fortsetzen?", 3},
      {"an older template", KeptEditBytes(kept, FingerprintOf(other), 1),
       " TEST.SAV: \x8enderungen an einer \x84lteren Fassung von TEST.VLX. Fortsetzen?", 17},
      {"the headerless form", keptBytes,
       " TEST.SAV: \x8enderungen unbekannter Herkunft (\x84ltere Werkstatt). Fortsetzen?", 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    ScratchFolder::WriteScreens("TEST");  // no screen is missing: a save asks nothing
    WriteRecordFile("TEST.VLX", original);
    ScratchFolder::Write("TEST.SAV", c.file);
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
    // With no keys queued, the first wait for input throws, so the console still shows the
    // question in rows 24 and 25. As the files stay as they were, the same opened template can be
    // used for a second run below.
    TerminatedHost host;  // SIGTERM at the question
    Console console(host);
    const WorkshopOutcome outcome = OutcomeOf(console, opened);
    EXPECT_EQ(outcome.code, 143);
    EXPECT_EQ(outcome.report, "");
    EXPECT_EQ(RowText(console, 24), c.question);
    EXPECT_EQ(RowText(console, 25), "  [Fortsetzen]  [Verwerfen]");
    EXPECT_EQ(host.lastColumn, c.preselected);
    EXPECT_EQ(KeptFileText(), c.file) << "a termination at the question leaves it as it is";
    EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(original));

    // Enter takes the preselected answer: only for its own template the edit goes on.
    ScriptedHost keys;
    Console next(keys);
    // With "Fortsetzen" preselected the keys continue, end and save. With "Verwerfen" preselected
    // the first Enter discards, Esc ends an unchanged run, and the last Enter stays unread, so
    // this test does not check the keys left.
    keys.Enter().Esc().Enter();
    EXPECT_EQ(OutcomeOf(next, opened).code, 0);
    EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(c.preselected == 3 ? kept : original));
    EXPECT_FALSE(std::filesystem::exists("TEST.SAV"));
  }
}

TEST(KeptEditOfferTest, TerminationAtTheQuestionEndsWithTheSignalsCodeAndKeepsNameSav) {
  for (const int code : {129, 143}) {
    ScratchFolder folder;
    OpenedTemplate opened;
    ASSERT_NO_FATAL_FAILURE(OpenWithKeptEdit(SoundRecord(3), opened));
    const std::string keptBefore = KeptFileText();
    // A local class cannot use the loop's variable, so the code is a member of its own that is set
    // after the host is made.
    struct EndedHost : ScriptedHost {
      int code = 0;
      using ScriptedHost::ReadEvent;
      std::optional<Event> ReadEvent(std::optional<int64_t> timeoutMs) override {
        if (KeysLeft() == 0) throw ProgramExit{code};
        return ScriptedHost::ReadEvent(timeoutMs);
      }
    } host;
    host.code = code;
    // Right moves to "Verwerfen" without confirming it. A signal at this moment must not count as
    // the answer, so TEST.SAV has to survive byte for byte.
    host.Scan(Scan::kRight);
    Console console(host);
    std::vector<std::string> reports;
    EXPECT_EQ(GuardedWorkshopRun(console, opened, reports), code);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(KeptFileText(), keptBefore);
  }
}

TEST(KeptEditOfferTest, VerwerfenInAReadOnlyFolderOpensTheTemplateAllTheSame) {
  ScratchFolder folder;
  OpenedTemplate opened;
  ASSERT_NO_FATAL_FAILURE(OpenWithKeptEdit(SoundRecord(3), opened));
  const auto writable = std::filesystem::status(".").permissions();
  // Removing a file needs write permission on its folder, not on the file. The execute permission
  // stays, since without it no file in the folder could be reached by name and TEST.VLX could not
  // be read.
  std::filesystem::permissions(
      ".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  ScriptedHost host;
  Console console(host);
  host.Scan(Scan::kRight).Enter().Esc();  // "Verwerfen", then the workshop ends unchanged
  std::vector<std::string> reports;
  int code = -1;
  {
    const test::FilePermissionsObeyed obeyed;
    // Where permissions are not obeyed, as for root, the run is left out and code keeps its -1,
    // which marks the test as skipped further down.
    if (obeyed.Obeyed()) code = GuardedWorkshopRun(console, opened, reports);
  }
  // The permissions are given back before the first check, because GTEST_SKIP and a failed ASSERT
  // leave the function at once and the folder would stay read-only.
  std::filesystem::permissions(".", writable);
  if (code == -1) GTEST_SKIP() << "root removes files in any folder";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(host.KeysLeft(), 0u);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(
      reports[0].starts_with("Kulissenbau-Werkstatt: TEST.SAV konnte nicht gelöscht werden: "))
      << reports[0];
  EXPECT_TRUE(reports[0].ends_with(" Die Werkstatt hat TEST.VLX trotzdem geöffnet.")) << reports[0];
  EXPECT_EQ(ClosingRows(console), "Kulissenbau-Werkstatt beendet.\nTEST.VLX ist unver\x84ndert.\n");
  EXPECT_TRUE(std::filesystem::exists("TEST.SAV"));
}

TEST(KeptEditOfferTest, ABrokenNameSavIsToldOnTheScreenAndAfterTheRun) {
  ScratchFolder folder;
  WriteRecordFile("TEST.VLX", SoundRecord(3));
  ScratchFolder::Write("TEST.SAV", "kaputt");
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
  // Without keys the run ends at the message itself. This checks both that the message stands on
  // the screen and that the report reaches standard error even when nobody confirmed it.
  TerminatedHost shown;
  Console console(shown);
  std::vector<std::string> reports;
  EXPECT_EQ(GuardedWorkshopRun(console, opened, reports), 143);
  EXPECT_EQ(RowText(console, 24), " TEST.SAV ist unbrauchbar und hei\xe1t jetzt TEST.SAV.kaputt.");
  EXPECT_EQ(RowText(console, 25), "  [Weiter]");
  EXPECT_EQ(reports, std::vector<std::string>{opened.brokenKeptReport});

  ScriptedHost host;
  Console next(host);
  host.Enter().Esc();
  // GuardedWorkshopRun adds to the vector and does not empty it, so the first run's line would
  // otherwise be counted with the second's.
  reports.clear();
  EXPECT_EQ(GuardedWorkshopRun(next, opened, reports), 0);
  EXPECT_EQ(reports, std::vector<std::string>{"Kulissenbau-Werkstatt: TEST.SAV war unbrauchbar "
                                              "(keine Datei der Werkstatt, die Kennung fehlt) und "
                                              "heißt jetzt TEST.SAV.kaputt."});
  EXPECT_EQ(ClosingRows(next), "Kulissenbau-Werkstatt beendet.\nTEST.VLX ist unver\x84ndert.\n");
}

// The line on standard error about a NAME.SAV a keep moved aside.
std::string MovedLine(const std::string& aside) {
  return "Kulissenbau-Werkstatt: Das vorige TEST.SAV (beiseitegelegt oder von einer anderen "
         "Werkstatt) heißt jetzt " +
         aside + ".";
}

TEST(KeptEditApartTest, AKeepMovesANameSavSetAsideAtTheStartBesideItAndTheNextStartSaysSo) {
  const TemplateRecord original = SoundRecord(3);
  TemplateRecord kept = original;
  kept.StatusForeground = 3;
  const struct {
    const char* what;
    std::function<void(ScriptedHost&)> answer;
    // The edit starts from the record the answer leads to: Esc opens the template, so the move is
    // applied to original; "Fortsetzen" takes over the kept record, so its changed value has to
    // appear in the result as well.
    TemplateRecord edited;
    bool movedAside;
  } cases[] = {
      {"Esc sets it aside", [](ScriptedHost& h) { h.Esc(); }, MoveWindow(original, 2, 2, 1, 0),
       true},
      {"Fortsetzen takes it over", [](ScriptedHost& h) { h.Enter(); }, MoveWindow(kept, 2, 2, 1, 0),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    OpenedTemplate opened;
    ASSERT_NO_FATAL_FAILURE(OpenWithKeptEdit(original, opened));
    const std::string keptBefore = KeptFileText();
    TerminatedHost host;
    Console console(host);
    c.answer(host);
    host.Type("2\t").Scan(Scan::kDown);  // then SIGTERM
    const WorkshopOutcome outcome = OutcomeOf(console, opened);
    EXPECT_EQ(outcome.code, 143);
    // The newest edit always gets the plain name TEST.SAV, which the next start offers, and the
    // older file takes a number. After "Fortsetzen" the file belongs to this run, so it is
    // replaced without being moved aside.
    EXPECT_EQ(KeptRecordBytes("TEST.SAV"), Bytes(c.edited));
    EXPECT_EQ(std::filesystem::exists("TEST.SAV.1"), c.movedAside);
    if (c.movedAside) {
      const std::vector<uint8_t> aside = ScratchFolder::Read("TEST.SAV.1");
      EXPECT_EQ(std::string(aside.begin(), aside.end()), keptBefore);
    }
    EXPECT_EQ(outcome.notes, c.movedAside ? std::vector<std::string>{MovedLine("TEST.SAV.1")}
                                          : std::vector<std::string>{});
    EXPECT_NE(outcome.report.find("stehen in TEST.SAV;"), std::string::npos) << outcome.report;

    // The next start offers the newest and says where the older one lies, above the question.
    OpenedTemplate again;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("TEST", again, problem)) << problem;
    ASSERT_TRUE(again.keptEdit.has_value());
    EXPECT_EQ(Bytes(*again.keptEdit), Bytes(c.edited));
    TerminatedHost atTheQuestion;
    Console next(atTheQuestion);
    EXPECT_EQ(OutcomeOf(next, again).code, 143);
    EXPECT_EQ(RowText(next, 23),
              c.movedAside ? " \x8eltere ungespeicherte \x8enderungen liegen in TEST.SAV.1." : "");
    EXPECT_EQ(RowText(next, 24),
              " In TEST.SAV stehen ungespeicherte \x8enderungen vom letzten Lauf. Fortsetzen?");
  }
}

TEST(KeptEditApartTest, WithoutAnOfferRow25OfTheFirstScreenSaysWhereOlderKeptEditsLie) {
  ScratchFolder folder;
  WriteRecordFile("TEST.VLX", SoundRecord(3));
  ScratchFolder::Write("TEST.SAV.1",
                       KeptEditBytes(SoundRecord(4), FingerprintOf(SoundRecord(3)), 1));
  ScratchFolder::Write("TEST.SAV.2",
                       KeptEditBytes(SoundRecord(5), FingerprintOf(SoundRecord(3)), 2));
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
  // The hint is gone from the screen when the run has ended, so the host looks for it in each
  // screen shown during the run. With two older files the text names the first and the last
  // number.
  ToldHost host(
      " \x8eltere ungespeicherte \x8enderungen liegen in TEST.SAV.1 bis "
      "TEST.SAV.2.");
  Console console(host);
  host.Esc();
  EXPECT_EQ(OutcomeOf(console, opened).code, 0);
  EXPECT_TRUE(host.told);
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_EQ(ClosingRows(console), "Kulissenbau-Werkstatt beendet.\nTEST.VLX ist unver\x84ndert.\n");
  // The run points out the older edits but must not touch them: none is renamed, removed or
  // offered, and no new file is left behind.
  EXPECT_EQ(FolderNames(), (std::set<std::string>{"TEST.SAV.1", "TEST.SAV.2", "TEST.VLX"}));
}

TEST(KeptEditApartTest, TwoWorkshopsOnOneTemplateMoveEachOthersKeptEditsAsideNotOver) {
  ScratchFolder folder;
  const TemplateRecord original = SoundRecord(3);
  WriteRecordFile("TEST.VLX", original);
  FileLock first;  // the other workshop, which started first
  ASSERT_EQ(first.Take("TEST.VLX"), FileLock::Result::kTaken);
  OpenedTemplate other;
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("TEST", other, problem)) << problem;
  ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
  const TemplateRecord othersFirst = MoveWindow(original, 3, 3, 1, 0);
  const TemplateRecord othersNext = MoveWindow(othersFirst, 3, 3, 1, 0);
  // The other workshop keeps its edit after this one's last key and before its SIGTERM. This run
  // thus meets a TEST.SAV that was not there when it opened the template and that it did not
  // write.
  LookingHost host([&] { ASSERT_TRUE(KeepEdit(othersFirst, other).ok); });  // then SIGTERM
  Console console(host);
  host.Scan(Scan::kLeft).Enter();  // "Trotzdem öffnen"
  host.Type("2\t").Scan(Scan::kDown);
  const WorkshopOutcome outcome = OutcomeOf(console, opened);
  EXPECT_EQ(outcome.code, 143);
  EXPECT_EQ(outcome.notes, std::vector<std::string>{MovedLine("TEST.SAV.1")});
  // The other workshop keeps again: this one's kept edit goes aside in turn.
  const KeptEditResult again = KeepEdit(othersNext, other);
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(again.notice,
            "Zwischenstand in TEST.SAV gesichert; das vorige heißt jetzt TEST.SAV.2.");
  EXPECT_EQ(KeptRecordBytes("TEST.SAV.1"), Bytes(othersFirst));
  EXPECT_EQ(KeptRecordBytes("TEST.SAV.2"), Bytes(MoveWindow(original, 2, 2, 1, 0)));
  EXPECT_EQ(KeptRecordBytes("TEST.SAV"), Bytes(othersNext));
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(original));
}

TEST(KeptEditApartTest, WhereTheOtherNameSavCannotBeMovedNothingIsWrittenAndTheReportSaysWhy) {
  ScratchFolder folder;
  OpenedTemplate opened;
  ASSERT_NO_FATAL_FAILURE(OpenWithKeptEdit(SoundRecord(3), opened));
  const std::string keptBefore = KeptFileText();
  const auto writable = std::filesystem::status(".").permissions();
  TerminatedHost host;
  Console console(host);
  host.Esc().Type("2\t").Scan(Scan::kDown);  // set aside, edited, then SIGTERM
  WorkshopOutcome outcome;
  bool ran = false;
  {
    const test::FilePermissionsObeyed obeyed;
    // The folder is locked after the opening and before the run, so the start works as usual and
    // the renaming at the end fails, since it needs write permission on the folder.
    std::filesystem::permissions(
        ".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (obeyed.Obeyed()) {
      // RunWorkshop is called directly because notes and report are checked apart: no note may
      // claim that a file was moved when the renaming failed.
      RunWorkshop(console, opened, outcome);
      ran = true;
    }
    std::filesystem::permissions(".", writable);
  }
  if (!ran) GTEST_SKIP() << "root renames files in any folder";
  EXPECT_EQ(outcome.code, 143);
  EXPECT_TRUE(outcome.notes.empty());
  EXPECT_TRUE(outcome.report.starts_with(
      "Kulissenbau-Werkstatt: Die ungespeicherten Änderungen sind verloren, das vorige TEST.SAV "
      "bleibt: TEST.SAV konnte nicht in TEST.SAV.1 umbenannt werden: "))
      << outcome.report;
  // When the older file cannot be moved, the new edit is given up and not written over it. The
  // older TEST.SAV stays as it was, and the set of names shows that no TEST.SAV.1 or half-written
  // file remains.
  EXPECT_EQ(KeptFileText(), keptBefore);
  EXPECT_EQ(FolderNames(), (std::set<std::string>{"TEST.SAV", "TEST.VLX"}));
}

}  // namespace
}  // namespace kb
