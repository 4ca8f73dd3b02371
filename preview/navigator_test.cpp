/*
 * Runs whole browsing sessions without a terminal: a ScriptedHost is loaded with keys, a Console
 * is put on it, and the browser then reads those keys until one ends the loop. The table-driven
 * part passes a callback that merely records which situations are drawn, so it tests stepping
 * alone. The tests after it look at the console cells, the colours and the cursor, or run a
 * template from memory with ANSI files in a scratch folder. Keys have to be queued before browsing
 * starts, and each script needs an ending key, because the loop does not return on its own.
 */
#include "preview/navigator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/cp437.h"
#include "chat/composer.h"
#include "testing/sample_records.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using ::testing::ElementsAreArray;

// One row of the table. Situation 1 is drawn before the first key is read, so every shown list
// begins with 1.
struct KeyScript {
  // Also becomes the test's name through the generator at the end of the table, so it must be
  // unique and made of letters and digits without blanks.
  const char* what;
  int maxUsers;
  std::function<void(ScriptedHost&)> keys;
  std::vector<int> shown;  // the situations drawn, in order
  int last;
};

// Shows a script by its name, its situations and the one shown last, not as raw bytes.
void PrintTo(const KeyScript& script, std::ostream* os) {
  *os << script.what << " (MaxUsers " << script.maxUsers << ", shows";
  for (int s : script.shown) *os << " " << s;
  *os << ", last " << script.last << ")";
}

class BrowseKeysTest : public ::testing::TestWithParam<KeyScript> {};

TEST_P(BrowseKeysTest, KeysStepThroughTheSituations) {
  const KeyScript& script = GetParam();
  ScriptedHost host;
  script.keys(host);
  Console console(host);
  std::vector<int> shown;
  // The callback runs when the situation changes and not once per key, so an ignored key adds no
  // entry to shown.
  const int last = BrowseSituations(console, script.maxUsers, [&](int s) { shown.push_back(s); });
  EXPECT_THAT(shown, ElementsAreArray(script.shown));
  EXPECT_EQ(last, script.last);
  // Keys left over would mean that an earlier key of the script had already ended the loop.
  EXPECT_EQ(host.KeysLeft(), 0u);
}

// In "3960x5" with 5 users, 3 and 5 jump, while 9, 6, 0 (which means 10) and x leave situation 3
// standing, so just 1, 3 and 5 are drawn.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowseKeysTest,
    ::testing::Values(
        KeyScript{"EscAtOnce", 5, [](ScriptedHost& h) { h.Esc(); }, {1}, 1},
        KeyScript{
            "RightAndPageDownStopAtTheLast",
            3,
            [](ScriptedHost& h) {
              // From 1 the first two keys lead to 2 and 3; the other two find s equal to maxUsers
              // and stay, so 3 is drawn once.
              h.Scan(Scan::kRight).Scan(Scan::kPageDown).Scan(Scan::kRight).Scan(Scan::kPageDown);
              h.Type("q");
            },
            {1, 2, 3},
            3},
        KeyScript{
            "LeftAndPageUpStopAtTheFirst",
            4,
            [](ScriptedHost& h) {
              // The 4 jumps to the last situation, three steps back lead to 3, 2 and 1, and the
              // fourth step stays at 1.
              h.Type("4").Scan(Scan::kLeft).Scan(Scan::kPageUp).Scan(Scan::kLeft).Scan(Scan::kLeft);
              h.Type("Q");
            },
            {1, 4, 3, 2, 1},
            1},
        KeyScript{"DigitsAboveMaxUsersAreIgnored",
                  5,
                  [](ScriptedHost& h) { h.Type("3960x5").Esc(); },
                  {1, 3, 5},
                  5},
        KeyScript{"ZeroIsTen",
                  10,
                  [](ScriptedHost& h) { h.Type("0").Scan(Scan::kLeft).Esc(); },
                  {1, 10, 9},
                  9},
        // Other scan codes (Up, Down, F1) and plain keys do nothing, also Enter.
        KeyScript{"OtherKeysDoNothing",
                  3,
                  [](ScriptedHost& h) { h.Scan(72).Scan(80).Scan(59).Type("a\r ").Esc(); },
                  {1},
                  1},
        // What follows a 0 is a scan code: 0 then 49, the code of "1", does not jump.
        KeyScript{"ScanCodesAreNotCharacters",
                  10,
                  [](ScriptedHost& h) { h.Type("5").Scan('1').Scan(Scan::kLeft).Esc(); },
                  {1, 5, 4},
                  4}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Browse, Row25SaysWhereYouAreAndHowToStep) {
  ScriptedHost host;
  host.Type("3").Esc();
  Console console(host);
  BrowseSituations(console, 5, [&](int) {});
  // The screen holds CP437, one byte per column, so the umlaut is the single byte 0x84. A hex
  // escape runs on as long as hex digits follow; here the t and the h end it.
  const std::string expected =
      " Situation 3 von 5  \x1a/\x1b bl\x84ttern, 1-9/0 w\x84hlen, Esc/q beenden";
  EXPECT_EQ(NavigationText(3, 5), expected);
  // The text takes 61 columns; the rest of the row must be blank but in the same black on light
  // grey, 0x70.
  for (int column = 1; column <= 80; ++column) {
    const size_t index = static_cast<size_t>(column - 1);
    const uint8_t want = index < expected.size() ? static_cast<uint8_t>(expected[index]) : ' ';
    ASSERT_EQ(console.CharAt(column, 25), want) << column;
    ASSERT_EQ(console.AttributeAt(column, 25), 0x70) << column;
  }
  EXPECT_EQ(host.lastRow, 25);
  // The cursor waits in column 62, one behind the text.
  EXPECT_EQ(host.lastColumn, static_cast<int>(expected.size()) + 1);
}

TEST(Browse, Row25IsRedrawnOverTheComposedScreen) {
  // The composer fills row 25 with whatever the ANSI screen left; the browser's line wins.
  ScriptedHost host;
  // Moving right draws a second time, which wipes the navigation line of situation 1 and forces
  // the browser to put it back.
  host.Scan(Scan::kRight).Esc();
  Console console(host);
  BrowseSituations(console, 2, [&](int) {
    console.SetAttribute(0x4F);
    console.ClearScreen();
  });
  EXPECT_EQ(console.AttributeAt(80, 25), 0x70);
  // Row 24 keeps the colour of the callback, so the browser paints no more than its own row.
  EXPECT_EQ(console.AttributeAt(80, 24), 0x4F);
}

TEST(Browse, TemplateShowsEachSituationAndClearsAtTheEnd) {
  ScratchFolder scratch;
  ScratchFolder::Write("TEST.1", "\x1b[10;10HEins");
  ScratchFolder::Write("TEST.2", "\x1b[10;10HZwei");
  // The record is handed over in memory, so the folder needs the two ANSI files but no TEST.VLX.
  const TemplateRecord record = SoundRecord(2);
  ScriptedHost host;
  host.Scan(Scan::kRight).Esc();
  Console console(host);
  const BrowseOutcome outcome = BrowseTemplate(console, record, "TEST");
  EXPECT_EQ(outcome.code, 0);
  EXPECT_TRUE(outcome.failure.empty());
  EXPECT_EQ(console.CharAt(10, 10), ' ');
  EXPECT_EQ(console.AttributeAt(1, 24), 0x07);
}

TEST(Browse, TemplateOnScreenBeforeTheKeyIsRead) {
  ScratchFolder scratch;
  // TEST.1 is left out: situation 1 is composed first all the same, and its missing file does not
  // stop the browsing.
  ScratchFolder::Write("TEST.2", "\x1b[10;10HZwei");
  const TemplateRecord record = SoundRecord(2);

  // A host that remembers the screen it was shown last before each key.
  class PeekingHost : public ScriptedHost {
   public:
    // BrowseTemplate clears the console before it returns, so the composed screen can be checked
    // only in a copy taken here. This relies on the final clearing not being shown to the host.
    void Show(const ScreenView& screen) override {
      ScriptedHost::Show(screen);
      seen = screen.screen;
    }
    Screen seen;
  } host;
  host.Type("2");
  host.Break();
  Console console(host);
  const BrowseOutcome outcome = BrowseTemplate(console, record, "TEST");
  EXPECT_EQ(outcome.code, 255);  // Ctrl-C
  // At() takes the row first, while this helper takes the column first like Console::CharAt.
  auto cell = [&](int column, int row) { return host.seen.At(row, column).Glyph(); };
  EXPECT_EQ(cell(10, 10), 'Z');
  EXPECT_EQ(cell(1, 1), SampleChatLine(1, 0)[0]);
  EXPECT_EQ(cell(2, 24), 'W');
  // Column 2, because the navigation text starts with a blank.
  EXPECT_EQ(cell(2, 25), 'S');
}

TEST(Browse, CtrlCEndsWith255AndLeavesAClearedScreenWithoutMark) {
  ScratchFolder scratch;
  ScratchFolder::Write("TEST.1", "\x1b[10;10HEins");
  const TemplateRecord record = SoundRecord(2);
  ScriptedHost host;
  host.Break();
  Console console(host);
  console.MoveCursor(1, 20);
  const BrowseOutcome outcome = BrowseTemplate(console, record, "TEST");
  EXPECT_EQ(outcome.code, 255);
  EXPECT_TRUE(outcome.failure.empty());
  // A "^C" still standing in any of the 2000 cells would fail here.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(console.CharAt(column, row), ' ') << column << "," << row;
      ASSERT_EQ(console.AttributeAt(column, row), 0x07) << column << "," << row;
    }
}

}  // namespace
}  // namespace kb
