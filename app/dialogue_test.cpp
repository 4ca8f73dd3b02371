#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/driver.h"
#include "app/layout_editor.h"
#include "app/wizard.h"
#include "base/cp437.h"
#include "testing/scratch_folder.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

const Stages kRealStages{WelcomeScreen, TemplateWizard, LayoutEditor};

// Every bundled demo screen passes the program's own length check.
TEST(DemoScreensTest, AllTenFit) {
  const std::filesystem::path examples = std::filesystem::current_path() / "examples";
  ScriptedHost host;
  Console console(host);
  AnsiRenderer renderer(console);
  ScreenSnapshot snapshot;
  ReadBuffer buffer;
  AnsiPlayer player(console, renderer, snapshot, buffer);
  for (int k = 1; k <= 10; ++k) {
    const std::string file = (examples / ("DEMO." + std::to_string(k))).string();
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(player.CheckAnsiScreen(file), ScreenFit::kFits) << file;
  }
}

// The whole dialogue on the scripted keyboard, from the welcome screen to the saved file.
TEST(DialogueTest, WholeRunWritesTheExpectedRecord) {
  ScratchFolder folder;
  for (int k = 1; k <= 2; ++k)
    ScratchFolder::Write("CHAT." + std::to_string(k),
                         "\x1b[2J\x1b[1;34m" + std::string(20, '\xdb'));
  ScriptedHost host;
  host.Enter();                                      // welcome: Weiter
  host.Type("chat\r").Type("2\r");                   // name, users
  host.Type(Cp437FromUtf8("Schöner Chat\r"));        // description
  host.Type("Hilfe mit F1\r");                       // status text
  host.Scan(Scan::kLeft).Scan(Scan::kDown).Enter();  // status colours 14 on 0
  host.Enter().Enter();                              // brackets [ ]
  host.Enter();                                      // Weiter
  // situation 1, window 1
  host.Scan(Scan::kRight, 4).Scan(Scan::kDown, 2).Enter();  // (5,3)
  host.Scan(Scan::kEnd).Scan(Scan::kPageDown).Enter();      // (80,23)
  host.Scan(Scan::kUp, 3).Enter();                          // text 15 on 3
  host.Scan(Scan::kDown, 20).Enter();                       // name start (1,21)
  host.Scan(Scan::kRight, 20).Enter();                      // name end 21
  host.Scan(Scan::kLeft, 5).Enter();                        // name 10 on 0
  host.Scan(Scan::kLeft).Enter();                           // left
  // situation 2: window 1 with an Esc on the way, then window 2 taking the defaults
  host.Scan(Scan::kRight).Enter().Esc();
  host.Enter()
      .Scan(Scan::kRight, 9)
      .Enter()
      .Enter()
      .Enter()
      .Enter()
      .Enter()
      .Scan(Scan::kRight, 2)
      .Enter();
  for (int i = 0; i < 7; ++i) host.Enter();
  Console console(host);
  const RunOutcome outcome = ProgramDriver(console, kRealStages);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(host.KeysLeft(), 0u);

  std::vector<uint8_t> expected(2389, 0);
  const std::string description = Cp437FromUtf8("Schöner Chat");
  expected[0] = static_cast<uint8_t>(description.size());
  std::memcpy(&expected[1], description.data(), description.size());
  expected[80] = '[';
  expected[81] = ']';
  expected[82] = 2;
  expected[83] = 14;
  expected[84] = 0;
  const std::string status = " Hilfe mit F1";
  expected[85] = static_cast<uint8_t>(status.size());
  std::memcpy(&expected[86], status.data(), status.size());
  for (int entry = 0; entry < 100; ++entry)
    std::memcpy(&expected[1189 + entry * 12], &kDefaultWindow, 12);
  const uint8_t s1w1[12] = {5, 3, 80, 23, 15, 3, 1, 21, 21, 10, 0, 1};
  std::memcpy(&expected[1189], s1w1, 12);
  const uint8_t s2w1[12] = {2, 1, 11, 1, 15, 3, 1, 1, 1, 10, 0, 3};
  std::memcpy(&expected[1189 + 120], s2w1, 12);
  const uint8_t s2w2[12] = {1, 1, 1, 1, 15, 3, 1, 1, 1, 10, 0, 3};
  std::memcpy(&expected[1189 + 120 + 12], s2w2, 12);
  const std::vector<uint8_t> written = ScratchFolder::Read("CHAT.VLX");
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(int(written[i]), int(expected[i])) << "byte " << i;
  EXPECT_EQ(test::RowLine(console, 4), "Ansi-Dateien CHAT.1 bis CHAT.2 gespeichert.");
}

// The wizard's aborts end the dialogue on the banner with exit code 0: an empty name at once,
// a missing screen after the pause for Enter.
TEST(DialogueTest, AbortsInTheWizardEndOnTheBanner) {
  const struct {
    const char* what;
    const char* keys;
  } cases[] = {{"empty name", "\r\r"}, {"missing screen", "\rtest\r2\r\r"}};
  for (const auto& c : cases) {
    ScratchFolder folder;
    ScriptedHost host;
    host.Type(c.keys);
    Console console(host);
    EXPECT_EQ(ProgramDriver(console, kRealStages).code, 0) << c.what;
    EXPECT_EQ(host.KeysLeft(), 0u) << c.what;
    EXPECT_EQ(test::RowLine(console, 1), "VORLIX KULISSENBAU 1.0") << c.what;
    EXPECT_EQ(test::RowLine(console, 2), Cp437FromUtf8("Templates für das Vorlix-Chatmodul"))
        << c.what;
  }
}

}  // namespace
}  // namespace kb
