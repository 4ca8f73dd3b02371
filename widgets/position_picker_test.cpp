/*
 * Drives the status prompt and the position picker on a Console whose keys come from a scripted
 * host. A test queues its keys first, then calls the picker, which reads them until one confirms
 * or cancels; the column and row it was given by reference hold the result. The prompt is judged
 * by rows 24 and 25 and by the cursor. Where the script runs out before an ending key, ScriptEnded
 * leaves the picker, and the test looks at the screen as it stood during that wait.
 */
#include "widgets/position_picker.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "console/program_exit.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using test::AttributeRuns;
using test::FillRow;
using test::PaddedRow;
using test::RowAttributes;
using test::RowChars;

// The host is declared before the console because members are built in that order and the console
// is constructed from it.
class WidgetScreenTest : public ::testing::Test {
 protected:
  ScriptedHost host;
  Console console{host};
};

TEST_F(WidgetScreenTest, StatusPromptWritesBothRowsAndLeavesCursorBehindInfo) {
  // 0x5A is the attribute of neither painted row, so a cell the prompt misses would show in the
  // attribute runs.
  FillRow(console, 24, 0x5A);
  FillRow(console, 25, 0x5A);
  console.SetAttribute(0x07);
  StatusPrompt(console, "Obere linke Ecke w\x84hlen", "Fenster 1");
  EXPECT_EQ(RowChars(console, 24), PaddedRow(" Obere linke Ecke w\x84hlen"));
  EXPECT_EQ(RowAttributes(console, 24), AttributeRuns({{80, 0x1F}}));
  EXPECT_EQ(RowChars(console, 25), PaddedRow(" Fenster 1"));
  EXPECT_EQ(RowAttributes(console, 25), AttributeRuns({{80, 0x70}}));
  EXPECT_EQ(console.CurrentAttribute(), 0x70);
  // The text starts in column 2 after one blank and has 9 characters, so the cursor ends in column
  // 2 + 9 = 11; row and attribute are those of the info, painted last.
  EXPECT_EQ(console.CursorColumn(), 11);
  EXPECT_EQ(console.CursorRow(), 25);
}

TEST_F(WidgetScreenTest, StatusPromptActsOnAPendingBreakAtTheStartOfRow24) {
  FillRow(console, 24, 0x5A);
  host.Break();
  host.ReadEvent();  // the break arrives while the screen is drawn, between two key waits
  try {
    StatusPrompt(console, "Ecke", "Fenster 1");
    FAIL() << "the break did not end the run";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  // The row's attribute is set before the break is checked, so "^C" appears in 0x1F. The exit
  // comes before the row is painted, which is why the background is still there from column 3 on.
  EXPECT_EQ(RowChars(console, 24, 1, 4), "^C##");
  EXPECT_EQ(RowAttributes(console, 24, 1, 3), "\x1F\x1F\x5A");
}

TEST_F(WidgetScreenTest, StatusPromptWithEmptyTextsLeavesBlankRows) {
  FillRow(console, 24, 0x5A);
  FillRow(console, 25, 0x5A);
  StatusPrompt(console, "", "");
  EXPECT_EQ(RowChars(console, 24), PaddedRow(""));
  EXPECT_EQ(RowAttributes(console, 24), AttributeRuns({{80, 0x1F}}));
  EXPECT_EQ(RowChars(console, 25), PaddedRow(""));
  EXPECT_EQ(RowAttributes(console, 25), AttributeRuns({{80, 0x70}}));
  // With no text the cursor stays in the text's first column, 2 + 0.
  EXPECT_EQ(console.CursorColumn(), 2);
}

TEST_F(WidgetScreenTest, PickerPgDnThenEndReachesBottomRightOfPickableArea) {
  StatusPrompt(console, "Ecke w\x84hlen", "Fenster 1");
  uint8_t column = 1;
  uint8_t row = 1;
  host.Scan(Scan::kPageDown).Scan(Scan::kEnd).Enter();
  EXPECT_TRUE(PositionPicker(console, column, row));
  EXPECT_EQ(column, 80);
  EXPECT_EQ(row, 23);
  // The info takes 10 columns and the blanks 62, which puts the read-out in columns 73 to 79;
  // PaddedRow supplies the blank in column 80.
  EXPECT_EQ(RowChars(console, 25), PaddedRow(" Fenster 1" + std::string(62, ' ') + "(80,23)"));
  EXPECT_EQ(RowAttributes(console, 25), AttributeRuns({{80, 0x70}}));
  // The picker moves the cursor back from the read-out to the position before it waits for a key,
  // so the position is expected here and not a place in row 25.
  EXPECT_EQ(host.lastColumn, 80);
  EXPECT_EQ(host.lastRow, 23);
}

TEST_F(WidgetScreenTest, PickerReadOutUsesTwoDigitsAndCurrentAttribute) {
  console.SetAttribute(0x2B);
  uint8_t column = 5;
  uint8_t row = 12;
  // No key is queued, so the first wait throws, but the read-out and the cursor have been set by
  // then.
  EXPECT_THROW(PositionPicker(console, column, row), ScriptEnded);
  EXPECT_EQ(RowChars(console, 25, 73, 80), "(05,12) ");
  // The seven characters of the read-out take 0x2B, while columns 72 and 80 on either side keep
  // 0x07.
  EXPECT_EQ(RowAttributes(console, 25, 72, 80), "\x07\x2B\x2B\x2B\x2B\x2B\x2B\x2B\x07");
  EXPECT_EQ(host.lastColumn, 5);
  EXPECT_EQ(host.lastRow, 12);
  // One key gives one more turn of the loop: column 5 becomes 4 in place, the read-out is written
  // again, and the next wait throws.
  host.Scan(Scan::kLeft);
  EXPECT_THROW(PositionPicker(console, column, row), ScriptEnded);
  EXPECT_EQ(RowChars(console, 25, 73, 79), "(04,12)");
  EXPECT_EQ(host.lastColumn, 4);
}

// One run of the picker: the start position, the keys to queue, and the expected answer and end
// position. The name also becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct PickCase {
  const char* name;
  uint8_t column;
  uint8_t row;
  std::function<void(ScriptedHost&)> keys;
  bool confirmed;
  uint8_t endColumn;
  uint8_t endRow;
};

// Shows a failing case by its name and values instead of its raw bytes.
void PrintTo(const PickCase& c, std::ostream* os) {
  *os << c.name << " {start (" << int{c.column} << "," << int{c.row} << "), "
      << (c.confirmed ? "confirmed" : "cancelled") << " at (" << int{c.endColumn} << ","
      << int{c.endRow} << ")}";
}

class PositionPickerTest : public WidgetScreenTest,
                           public ::testing::WithParamInterface<PickCase> {};

TEST_P(PositionPickerTest, EndsWithPositionChangedInPlace) {
  const PickCase& c = GetParam();
  uint8_t column = c.column;
  uint8_t row = c.row;
  c.keys(host);
  EXPECT_EQ(PositionPicker(console, column, row), c.confirmed);
  EXPECT_EQ(column, c.endColumn);
  EXPECT_EQ(row, c.endRow);
  // An empty queue shows that the picker did not stop at an earlier key than the last one queued.
  EXPECT_EQ(host.KeysLeft(), 0u);
}

// The two numbers after each name are the start column and row, the last two the end column and
// row. A cancelled run still expects the moved position, since the picker changes the values in
// place and does not restore them.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionPickerTest,
    ::testing::Values(
        PickCase{"EnterAtOnce", 7, 9, [](ScriptedHost& h) { h.Enter(); }, true, 7, 9},
        PickCase{"DownAtLastRowStays", 10, 23, [](ScriptedHost& h) { h.Scan(Scan::kDown).Enter(); },
                 true, 10, 23},
        PickCase{"DownStopsAtLastRow", 10, 21,
                 [](ScriptedHost& h) { h.Scan(Scan::kDown, 4).Enter(); }, true, 10, 23},
        PickCase{"RightAtLastColumnStays", 80, 5,
                 [](ScriptedHost& h) { h.Scan(Scan::kRight).Enter(); }, true, 80, 5},
        PickCase{"UpAndLeftStopAtOne", 2, 2,
                 [](ScriptedHost& h) { h.Scan(Scan::kUp, 3).Scan(Scan::kLeft, 3).Enter(); }, true,
                 1, 1},
        PickCase{"HomeAndPgUp", 44, 17,
                 [](ScriptedHost& h) { h.Scan(Scan::kHome).Scan(Scan::kPageUp).Enter(); }, true, 1,
                 1},
        PickCase{"StepsEachWay", 40, 12,
                 [](ScriptedHost& h) {
                   // Column 40 + 3 - 1 = 42 and row 12 + 2 - 1 = 13; unequal counts keep opposite
                   // steps from cancelling out unnoticed.
                   h.Scan(Scan::kRight, 3)
                       .Scan(Scan::kLeft)
                       .Scan(Scan::kDown, 2)
                       .Scan(Scan::kUp)
                       .Enter();
                 },
                 true, 42, 13},
        PickCase{"LettersDoNothingAndDoNotEnd", 3, 4,
                 [](ScriptedHost& h) { h.Type("abc\b\t 8").Scan(Scan::kRight).Enter(); }, true, 4,
                 4},
        PickCase{"EscCancelsKeepingTheMovedPosition", 10, 10,
                 [](ScriptedHost& h) { h.Scan(Scan::kRight, 2).Scan(Scan::kDown).Esc(); }, false,
                 12, 11},
        PickCase{"ExtendedCode13Confirms", 5, 6,
                 [](ScriptedHost& h) { h.Scan(Scan::kUp).Scan(13); }, true, 5, 5},
        PickCase{"ExtendedCode27Cancels", 5, 6,
                 [](ScriptedHost& h) { h.Scan(Scan::kLeft).Scan(27); }, false, 4, 6},
        PickCase{"OtherScanCodesDoNothing", 5, 6,
                 [](ScriptedHost& h) { h.Scan(83).Scan(59).Scan(8).Enter(); }, true, 5, 6}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kb
