#include "workshop/program.h"

#include <gtest/gtest.h>

#include <sstream>

#include "console/program_exit.h"
#include "testing/sample_records.h"
#include "testing/scratch_folder.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

std::vector<uint8_t> Bytes(const TemplateRecord& record) {
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  return {p, p + sizeof record};
}

// A scripted host that, once its keys are used up, ends the run as SIGTERM does.
class TerminatedHost : public ScriptedHost {
 public:
  uint8_t ReadKey() override {
    if (KeysLeft() == 0) throw ProgramExit{143};
    return ScriptedHost::ReadKey();
  }
};

TEST(WorkshopMainTest, CallsThatAreWrongOrAskForHelpWriteNothing) {
  ScratchFolder folder;
  const struct {
    std::vector<std::string> arguments;
    int code;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--help"}, 0, "Aufruf: kulissenbau-werkstatt NAME", ""},
      {{"-h"}, 0, "Aufruf: kulissenbau-werkstatt NAME", ""},
      {{"--version"}, 0, "kulissenbau-werkstatt 1.0\n", ""},
      {{}, 2, "", "Aufruf: kulissenbau-werkstatt NAME"},
      {{"A", "B"}, 2, "", "Aufruf: kulissenbau-werkstatt NAME"},
      {{"--bunt"}, 2, "", "Aufruf: kulissenbau-werkstatt NAME"},
      {{"fehlt"}, 2, "", "FEHLT.VLX"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    std::ostringstream err;
    bool ran = false;
    EXPECT_EQ(WorkshopMain(c.arguments, out, err, [&](OpenedTemplate&) { return ran = true, 0; }),
              c.code);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(out.str().starts_with(c.out)) << out.str();
    EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
    EXPECT_TRUE(std::filesystem::is_empty(".")) << c.err;
  }
}

TEST(WorkshopMainTest, UnusableTemplateIsRefusedAndTheNameIsUpperCased) {
  ScratchFolder folder;
  TemplateRecord bad = SoundRecord(3);
  bad.MaxUsers = 11;
  WriteRecordFile("BAD.VLX", bad);
  ScratchFolder::Write("KURZ.VLX", "zu kurz");
  WriteRecordFile("GUT.VLX", SoundRecord(3));
  for (const char* name : {"bad", "kurz"}) {
    std::ostringstream out, err;
    EXPECT_EQ(WorkshopMain({name}, out, err, [](OpenedTemplate&) { return 0; }), 2) << name;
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
  const TemplateRecord original = SoundRecord(3);
  WriteRecordFile("TEST.VLX", original);
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
  TerminatedHost host;
  Console console(host);
  host.Type("2\t").Scan(Scan::kDown);
  const WorkshopOutcome outcome = RunWorkshop(console, opened);
  EXPECT_EQ(outcome.code, 143);
  EXPECT_NE(outcome.report.find("TEST.SAV"), std::string::npos) << outcome.report;
  TemplateRecord edited = original;
  WindowEntry(edited, 2, 2).Top += 1;
  WindowEntry(edited, 2, 2).Bottom += 1;
  WindowEntry(edited, 2, 2).NameRow += 1;
  EXPECT_EQ(ScratchFolder::Read("TEST.SAV"), Bytes(edited));
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(original));

  // The next start offers it: "Fortsetzen", then Esc and "Speichern".
  OpenedTemplate again;
  ASSERT_TRUE(OpenTemplate("TEST", again, problem)) << problem;
  ASSERT_TRUE(again.keptEdit.has_value());
  ScriptedHost keys;
  Console next(keys);
  keys.Enter().Esc().Enter();
  EXPECT_EQ(RunWorkshop(next, again).code, 0);
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(edited));
  EXPECT_EQ(ScratchFolder::Read("TEST.BAK"), Bytes(original));
  EXPECT_FALSE(std::filesystem::exists("TEST.SAV"));
}

TEST(RunWorkshopTest, TerminationWithoutChangesWritesNothingAndDeclinedKeptEditIsRemoved) {
  ScratchFolder folder;
  const TemplateRecord original = SoundRecord(3);
  WriteRecordFile("TEST.VLX", original);
  TemplateRecord kept = original;
  kept.StatusForeground = 3;
  WriteRecordFile("TEST.SAV", kept);
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("TEST", opened, problem)) << problem;
  TerminatedHost host;
  Console console(host);
  host.Scan(Scan::kRight).Enter();  // "Verwerfen"
  const WorkshopOutcome outcome = RunWorkshop(console, opened);
  EXPECT_EQ(outcome.code, 143);
  EXPECT_EQ(outcome.report, "");
  EXPECT_FALSE(std::filesystem::exists("TEST.SAV"));
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(original));
}

}  // namespace
}  // namespace kb
