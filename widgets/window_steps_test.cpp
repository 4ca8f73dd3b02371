/*
 * Drives the seven window steps, and three of them alone, with scripted keys, then checks the
 * window entry, the last used choices and the text on the screen. Where the script stops short of
 * an Enter or Esc, the waiting step ends in ScriptEnded and its preview stays on the console to be
 * read. Calls within one test share the host, the console and the entry, so a later call builds on
 * the earlier one unless e is set back to kStored.
 */
#include "widgets/window_steps.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/cp437.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using test::RowChars;
using test::RowLine;

// Whether two window entries hold the same twelve bytes.
bool SameBytes(const WindowLayout& a, const WindowLayout& b) {
  // Comparing raw memory covers the whole entry at once, which holds as long as WindowLayout is
  // plain bytes without padding.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A stored window: (10,5)-(30,12) yellow on blue, name field 12-40 in row 14, white on red,
// left-aligned.
constexpr WindowLayout kStored = {10, 5, 30, 12, 14, 1, 12, 40, 14, 15, 4, 1};

// Gives the sample name the brackets "<" and ">", which the alignment test expects on the screen.
class WindowStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearTemplate(record);
    record.OpenBracket = '<';
    record.CloseBracket = '>';
  }
  // Runs the seven steps until the scripted keys run out.
  void RunUntilWaiting(LastUsedChoices* defaults) {
    // Situation 3 and window 2 are the numbers that the first read-out, " Chatsituation 3, Fenster
    // 2", shows.
    EXPECT_THROW(RunWindowSteps(steps, e, 3, 2, defaults), ScriptEnded);
  }

  ScriptedHost host;
  Console console{host};
  ScreenSnapshot snapshot;
  TemplateRecord record;
  // Holds references to the three members above, so it has to be declared after them.
  WindowSteps steps{console, snapshot, record};
  WindowLayout e = kStored;
};

TEST_F(WindowStepsTest, WithoutDefaultsEachStepStartsFromTheStoredValues) {
  struct Step {
    int enters;
    const char* info;  // row 25 from column 1
  };
  // The number of Enters selects the step left waiting: after 2, both corners are confirmed and
  // the text colours show 14 on 1. The byte \x81 is the CP437 "ü"; the "n" after it is no hex
  // digit and so ends the escape.
  for (const Step& step :
       {Step{0, " Chatsituation 3, Fenster 2"}, Step{1, " Chatsituation 3"}, Step{2, " (v:14,h:1)"},
        Step{3, " Chatsituation 3"}, Step{4, " Chatsituation 3"}, Step{5, " (v:15,h:4)"},
        Step{6, " Aktuelle Ausrichtung: [Linksb\x81ndig]"}}) {
    // The previous round used up its keys, so the Enters queued below are the whole script of this
    // one.
    e = kStored;
    for (int i = 0; i < step.enters; ++i) host.Enter();
    RunUntilWaiting(nullptr);
    // Compares just the length of the expected text, so whatever stands further right in row 25
    // does not matter.
    EXPECT_EQ(RowChars(console, 25, 1, static_cast<int>(std::strlen(step.info))), step.info)
        << step.enters;
  }
}

TEST_F(WindowStepsTest, WithoutDefaultsThePickersStartAtTheStoredPlaces) {
  struct Step {
    int enters;
    const char* readOut;  // row 25 from column 73
    int column;
    int row;
  };
  // Steps 2, 5 and 6 are missing because they choose colours or the alignment, not a place.
  for (const Step& step : {Step{0, "(10,05)", 10, 5}, Step{1, "(30,12)", 30, 12},
                           Step{3, "(12,14)", 12, 14}, Step{4, "(40,14)", 40, 14}}) {
    e = kStored;
    for (int i = 0; i < step.enters; ++i) host.Enter();
    RunUntilWaiting(nullptr);
    EXPECT_EQ(RowChars(console, 25, 73, 79), step.readOut) << step.enters;
    EXPECT_EQ(host.lastColumn, step.column);
    EXPECT_EQ(host.lastRow, step.row);
  }
}

TEST_F(WindowStepsTest, WithoutDefaultsSevenEntersKeepEveryByte) {
  for (int i = 0; i < 7; ++i) host.Enter();
  EXPECT_TRUE(RunWindowSteps(steps, e, 3, 2, nullptr));
  EXPECT_TRUE(SameBytes(e, kStored));
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST_F(WindowStepsTest, WithoutDefaultsEachStepChangesItsOwnValues) {
  host.Scan(Scan::kRight).Enter();  // corner 1 -> (11,5)
  host.Scan(Scan::kDown).Enter();   // corner 2 -> (30,13)
  host.Scan(Scan::kRight).Enter();  // text 15 on 1
  host.Scan(Scan::kUp).Enter();     // name start -> (12,13)
  host.Scan(Scan::kLeft).Enter();   // name end -> 39
  host.Scan(Scan::kUp).Enter();     // name 15 on 5
  host.Scan(Scan::kRight).Enter();  // centred
  EXPECT_TRUE(RunWindowSteps(steps, e, 3, 2, nullptr));
  // Columns and rows move by one per key. In the colour steps Right raises the foreground (14 to
  // 15) and Up the background (4 to 5); the name row, ninth value, follows the name start from 14
  // to 13.
  const WindowLayout expected = {11, 5, 30, 13, 15, 1, 12, 39, 13, 15, 5, 2};
  EXPECT_TRUE(SameBytes(e, expected));
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST_F(WindowStepsTest, WithoutDefaultsEscAtAnyStepLeavesTheWindowAsItWas) {
  for (int enters = 0; enters < 7; ++enters) {
    e = kStored;
    // Every step before the Esc confirms a changed value, so a roll-back of the last step alone
    // would not pass.
    for (int i = 0; i < enters; ++i) host.Scan(Scan::kRight).Scan(Scan::kUp).Enter();
    host.Scan(Scan::kLeft).Esc();
    EXPECT_FALSE(RunWindowSteps(steps, e, 3, 2, nullptr)) << enters;
    EXPECT_TRUE(SameBytes(e, kStored)) << enters;
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST_F(WindowStepsTest, WithDefaultsStepsStartAsTheDialogueDoesAndUpdateThem) {
  LastUsedChoices defaults;
  defaults.TextForeground = 4;
  defaults.TextBackground = 5;
  defaults.NameForeground = 3;
  defaults.NameBackground = 2;
  defaults.NameAlignment = 3;
  // Corner 1 starts from the stored (10,5) even with defaults, and corner 2 copies it, hence 10,
  // 5, 10, 5 in the expected bytes.
  for (int i = 0; i < 2; ++i) host.Enter();
  host.Scan(Scan::kRight).Enter();  // text 5 on 5
  // Confirms name start, name end and name colours unchanged: the end falls on the start's column
  // 12 instead of the stored 40, and the colours become 3 on 2 from the defaults.
  for (int i = 0; i < 3; ++i) host.Enter();
  host.Scan(Scan::kLeft).Enter();  // centred
  EXPECT_TRUE(RunWindowSteps(steps, e, 3, 2, &defaults));
  const WindowLayout expected = {10, 5, 10, 5, 5, 5, 12, 12, 14, 3, 2, 2};
  EXPECT_TRUE(SameBytes(e, expected));
  EXPECT_EQ(defaults.TextForeground, 5);
  EXPECT_EQ(defaults.TextBackground, 5);
  EXPECT_EQ(defaults.NameAlignment, 2);
}

TEST_F(WindowStepsTest, WithDefaultsEscKeepsWhatTheStepsHad) {
  LastUsedChoices defaults;
  host.Scan(Scan::kRight).Enter().Esc();
  EXPECT_FALSE(RunWindowSteps(steps, e, 3, 2, &defaults));
  EXPECT_EQ(e.Left, 11);
  EXPECT_EQ(e.Right, 11);  // corner 2 started from corner 1
}

TEST_F(WindowStepsTest, TextColoursAloneStepOnTheWindowPreview) {
  host.Scan(Scan::kRight).Scan(Scan::kDown);
  EXPECT_THROW(ChooseTextColours(steps, e, nullptr), ScriptEnded);
  // Columns 10 to 30 make 21 "#"; columns 9 and 31 show that the preview stops at the window's
  // edges.
  EXPECT_EQ(RowChars(console, 5, 9, 31), " " + std::string(21, '#') + " ");
  EXPECT_EQ(console.AttributeAt(10, 12), 0x0F);  // white on black
  EXPECT_EQ(RowLine(console, 25), " (v:15,h:0)");
  e = kStored;
  host.Scan(Scan::kRight).Scan(Scan::kDown).Enter();
  EXPECT_TRUE(ChooseTextColours(steps, e, nullptr));
  EXPECT_EQ(e.TextForeground, 15);
  EXPECT_EQ(e.TextBackground, 0);
  // Esc returns to the 15 confirmed by the call before, not to the 14 of kStored.
  host.Scan(Scan::kLeft).Esc();
  EXPECT_FALSE(ChooseTextColours(steps, e, nullptr));
  EXPECT_EQ(e.TextForeground, 15);
}

TEST_F(WindowStepsTest, NameColoursAloneFillTheFieldWithTheDigitAndPutTheScreenBack) {
  test::FillRow(console, 14, 0x5A);
  host.Scan(Scan::kUp);
  EXPECT_THROW(ChooseNameColours(steps, e, 10, nullptr), ScriptEnded);
  // Window 10 is shown by the digit 0. The field 12 to 40 holds 29 of them, and the "#" on both
  // sides is the row's filling, left untouched.
  EXPECT_EQ(RowChars(console, 14, 11, 41), "#" + std::string(29, '0') + "#");
  EXPECT_EQ(console.AttributeAt(12, 14), 0x5F);
  // The run that ended in ScriptEnded left its preview in the row, so the background is laid
  // afresh before the restore is checked.
  test::FillRow(console, 14, 0x5A);
  e = kStored;
  host.Scan(Scan::kUp).Esc();
  EXPECT_FALSE(ChooseNameColours(steps, e, 10, nullptr));
  EXPECT_EQ(RowChars(console, 14), std::string(80, '#'));
  EXPECT_EQ(e.NameBackground, 4);
  host.Scan(Scan::kUp).Enter();
  EXPECT_TRUE(ChooseNameColours(steps, e, 10, nullptr));
  EXPECT_EQ(RowChars(console, 14), std::string(80, '#'));
  EXPECT_EQ(e.NameBackground, 5);
}

TEST_F(WindowStepsTest, AlignmentAloneStartsFromTheStoredAlignment) {
  e.NameAlignment = 3;
  EXPECT_THROW(ChooseAlignment(steps, e, nullptr), ScriptEnded);
  EXPECT_EQ(RowLine(console, 25), Cp437FromUtf8(" Aktuelle Ausrichtung: [Rechtsbündig]"));
  // The bracketed sample ends at the field's end, column 40.
  EXPECT_EQ(RowChars(console, 14, 17, 40), "<Knut, der Unbesiegbare>");
  // The waiting call above got no key, so the alignment is still 3 and one Left makes it 2.
  host.Scan(Scan::kLeft).Enter();
  EXPECT_TRUE(ChooseAlignment(steps, e, nullptr));
  EXPECT_EQ(e.NameAlignment, 2);
  host.Scan(Scan::kLeft).Esc();
  EXPECT_FALSE(ChooseAlignment(steps, e, nullptr));
  EXPECT_EQ(e.NameAlignment, 2);
}

}  // namespace
}  // namespace kb
