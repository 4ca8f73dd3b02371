/*
 * Checks the scrolling text window and the list chooser built on the same frame, both driven by a
 * scripted host. When the script runs out, ScriptEnded leaves the call before it restores the
 * screen, so the window can still be read from the console. Tests that close the window first fill
 * the screen with a known pattern and afterwards compare cells, cursor and attribute with it.
 * Expected positions follow from the frame being centred and sized to its widest line or title.
 */
#include "widgets/text_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using test::RowAttributes;
using test::RowChars;

// Numbered lines "Zeile 1" to "Zeile n".
std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("Zeile " + std::to_string(i));
  return lines;
}

// Shared by the window and chooser tests. FillScreen must run before ExpectScreenAsBefore, since
// it stores the cells that the later check compares with.
class TextWindowTest : public ::testing::Test {
 protected:
  // Fills the screen with a pattern in varied attributes, cursor and attribute set apart.
  void FillScreen() {
    // The attribute differs from row to row (row 12 gets 108), so a row restored in the wrong
    // place is noticed.
    for (int row = 1; row <= kRows; ++row)
      test::FillRow(console, row, static_cast<uint8_t>(row * 9));
    console.MoveCursor(7, 4);
    console.SetAttribute(0x2C);
    // Holds the cells only, which is why the cursor and the current attribute are compared
    // separately with the values set here.
    console.CopyCellsTo(before);
  }
  // The screen, cursor and attribute are as FillScreen left them.
  void ExpectScreenAsBefore() {
    CellMemory now;
    console.CopyCellsTo(now);
    EXPECT_TRUE(now == before);
    EXPECT_EQ(console.CursorColumn(), 7);
    EXPECT_EQ(console.CursorRow(), 4);
    EXPECT_EQ(console.CurrentAttribute(), 0x2C);
  }
  // Shows the window until the scripted keys run out.
  void ShowUntilWaiting(const std::vector<std::string>& lines) {
    // The window stays on the console after this, and a further call draws a new one over it that
    // starts again at the first line.
    EXPECT_THROW(ShowTextWindow(console, "Hilfe", lines), ScriptEnded);
  }

  // Must come before the console, which is constructed from it.
  ScriptedHost host;
  Console console{host};
  CellMemory before;
};

// The title with its two blanks (7) is wider than any line (4), so it sets the width: 7 + 4 = 11.
// The left column is (80 - 11) / 2 + 1 = 35, rounded down in the division.
TEST_F(TextWindowTest, FramedLinesInTheMiddleBlackOnGrey) {
  FillScreen();
  ShowUntilWaiting({"eins", "zwei", "drei"});
  // Width 11 (title plus frame and margins), height 5: columns 35-45, rows 11-15.
  EXPECT_EQ(RowChars(console, 11, 34, 46), "#\xC9\xCD Hilfe \xCD\xBB#");
  EXPECT_EQ(RowChars(console, 12, 34, 46), "#\xBA eins    \xBA#");
  EXPECT_EQ(RowChars(console, 14, 34, 46), "#\xBA drei    \xBA#");
  EXPECT_EQ(RowChars(console, 15, 34, 46), "#\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC#");
  EXPECT_EQ(RowAttributes(console, 12, 35, 45), std::string(11, '\x70'));
  // The cell just left of the frame keeps its pattern: row 12 was filled with 12 * 9.
  EXPECT_EQ(console.AttributeAt(34, 12), 12 * 9);
  EXPECT_EQ(RowChars(console, 10), std::string(80, '#'));
  // With nothing highlighted, the cursor waits at the start of the first shown line, two cells in
  // from the frame's left edge.
  EXPECT_EQ(host.lastColumn, 37);
  EXPECT_EQ(host.lastRow, 12);
}

TEST_F(TextWindowTest, EscAndEnterCloseAndRestoreTheScreen) {
  for (const char* key : {"\x1b", "\r"}) {
    // Filled anew on each pass, so the second key is tested against its own screen and not the one
    // the first left behind.
    FillScreen();
    host.Type(key);
    ShowTextWindow(console, "Hilfe", {"eins", "zwei"});
    ExpectScreenAsBefore();
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST_F(TextWindowTest, ScrollsWhenMoreLinesThanFit) {
  const std::vector<std::string> lines = NumberedLines(30);
  // 21 lines fit: the frame spans rows 2-24, the lines rows 3-23, columns 37-45 of 35-46.
  ShowUntilWaiting(lines);
  EXPECT_EQ(RowChars(console, 3, 37, 44), "Zeile 1 ");
  EXPECT_EQ(RowChars(console, 23, 37, 44), "Zeile 21");
  // The marks replace the right edge beside the first and last text rows. At the top of the text
  // the upper cell is still plain frame.
  EXPECT_EQ(console.CharAt(46, 3), 0xBA);
  EXPECT_EQ(console.CharAt(46, 23), 25);  // more below
  host.Scan(Scan::kEnd);
  ShowUntilWaiting(lines);
  EXPECT_EQ(RowChars(console, 3, 37, 44), "Zeile 10");
  EXPECT_EQ(RowChars(console, 23, 37, 44), "Zeile 30");
  EXPECT_EQ(console.CharAt(46, 3), 24);  // more above
  EXPECT_EQ(console.CharAt(46, 23), 0xBA);
}

TEST_F(TextWindowTest, EachScrollKeyMovesTheView) {
  const std::vector<std::string> lines = NumberedLines(30);
  struct Step {
    Scan key;
    const char* top;
  };
  const std::vector<Step> steps = {{Scan::kDown, "Zeile 2 "}, {Scan::kPageDown, "Zeile 10"},
                                   {Scan::kDown, "Zeile 10"}, {Scan::kUp, "Zeile 9 "},
                                   {Scan::kHome, "Zeile 1 "}, {Scan::kUp, "Zeile 1 "},
                                   {Scan::kEnd, "Zeile 10"},  {Scan::kPageUp, "Zeile 1 "}};
  std::vector<Scan> keys;
  for (const Step& step : steps) {
    keys.push_back(step.key);
    for (Scan key : keys) host.Scan(key);
    ShowUntilWaiting(lines);
    EXPECT_EQ(RowChars(console, 3, 37, 44), step.top) << "after " << keys.size() << " keys";
  }
}

// A mouse event of a kind at a cell.
MouseEvent MouseAt(MouseEvent::Kind kind, int row, int column) {
  MouseEvent event;
  event.kind = kind;
  event.at = {row, column};
  return event;
}

// The wheel works wherever the mouse is; cell 1,1 lies outside the frame.
TEST_F(TextWindowTest, TheWheelScrollsThreeLinesANotch) {
  const std::vector<std::string> lines = NumberedLines(30);
  host.Mouse(MouseAt(MouseEvent::Kind::kWheelDown, 1, 1));
  ShowUntilWaiting(lines);
  EXPECT_EQ(RowChars(console, 3, 37, 44), "Zeile 4 ");
  for (int i = 0; i < 4; ++i) host.Mouse(MouseAt(MouseEvent::Kind::kWheelDown, 1, 1));
  host.Mouse(MouseAt(MouseEvent::Kind::kWheelUp, 1, 1));
  ShowUntilWaiting(lines);
  EXPECT_EQ(RowChars(console, 3, 37, 44), "Zeile 7 ");  // held at line 10, then three up
}

TEST_F(TextWindowTest, LinesWiderThanTheScreenWrapAndLoseNothing) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::string> rows;  // the text of each shown row, padded to 76
  };
  // The label (9) and the first word (67) fill the 76 cells exactly, so the break falls on the
  // blank right after them. The remaining 71 characters and the indent of 9 make 80, too wide
  // again, so the row breaks once more after the 20 b's.
  const std::string words =
      "Hinweis: " + std::string(67, 'a') + " " + std::string(20, 'b') + " " + std::string(50, 'c');
  const Case cases[] = {
      {"at the last blank, under the label's text",
       words,
       {"Hinweis: " + std::string(67, 'a'), "         " + std::string(20, 'b'),
        "         " + std::string(50, 'c')}},
      {"without a blank: cut, two cells in",
       std::string(100, 'x'),
       {std::string(76, 'x'), "  " + std::string(24, 'x')}},
      {"a blank in column 77 still fits the line before it",
       std::string(76, 'y') + " z",
       {std::string(76, 'y'), "  z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHost keys;
    Console shown{keys};
    EXPECT_THROW(ShowTextWindow(shown, "Hilfe", {c.line, "danach"}), ScriptEnded);
    // The first text row of a centred window, counting the wrapped rows and "danach". Four lines
    // give 13 - 2 = 11; three give 13 - 1 = 12.
    const int top = 13 - static_cast<int>(c.rows.size() + 1) / 2;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      std::string row = c.rows[i];
      row.resize(76, ' ');
      // At full text width the frame takes all 80 columns, so the whole screen row is compared.
      EXPECT_EQ(RowChars(shown, top + static_cast<int>(i)), "\xBA " + row + " \xBA") << i;
    }
    // The next given line starts on a row of its own, directly after the last continuation row.
    EXPECT_EQ(RowChars(shown, top + static_cast<int>(c.rows.size()), 3, 8), "danach");
  }
}

class ChooseFromListTest : public TextWindowTest {
 protected:
  const std::vector<std::string> items = {"Speichern", "Laden", "Beenden"};
};

TEST_F(ChooseFromListTest, HighlightsTheStartItemWhiteOnBlue) {
  FillScreen();
  EXPECT_THROW(ChooseFromList(console, "Befehle", items, 1), ScriptEnded);
  // Width 13, height 5: columns 34-46, rows 11-15; the items from column 36.
  EXPECT_EQ(RowChars(console, 13, 34, 46), "\xBA Laden     \xBA");
  // The highlight fills the 11 cells between the frame's edges, blanks included, while the frame
  // cells keep their grey.
  EXPECT_EQ(RowAttributes(console, 13, 34, 46), "\x70" + std::string(11, '\x1F') + "\x70");
  EXPECT_EQ(RowAttributes(console, 12, 34, 46), std::string(13, '\x70'));
  EXPECT_EQ(host.lastColumn, 36);
  EXPECT_EQ(host.lastRow, 13);
}

// One scripted choice. The name becomes part of the test's name, so it must be unique and may hold
// only letters, digits and underscores.
struct ChoiceCase {
  const char* name;
  int start;
  std::function<void(ScriptedHost&)> keys;
  int result;
};

class ChooseFromListCaseTest : public ChooseFromListTest,
                               public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChooseFromListCaseTest, ReturnsTheChoiceAndRestoresTheScreen) {
  const ChoiceCase& c = GetParam();
  FillScreen();
  c.keys(host);
  EXPECT_EQ(ChooseFromList(console, "Befehle", items, c.start), c.result);
  ExpectScreenAsBefore();
  EXPECT_EQ(host.KeysLeft(), 0u);
}

// With three items, moves stop at index 0 or 2 instead of wrapping as the menu does, and a start
// of 9 becomes 2. A resize is neither key nor mouse event, so it only causes a redraw. Esc gives
// -1 even though Down had already moved the highlight.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseFromListCaseTest,
    ::testing::Values(
        ChoiceCase{"EnterTakesTheStart", 1, [](ScriptedHost& h) { h.Enter(); }, 1},
        ChoiceCase{"DownMoves", 0, [](ScriptedHost& h) { h.Scan(Scan::kDown).Enter(); }, 1},
        ChoiceCase{"DownStopsAtTheEnd", 1, [](ScriptedHost& h) { h.Scan(Scan::kDown, 4).Enter(); },
                   2},
        ChoiceCase{"UpStopsAtTheStart", 1, [](ScriptedHost& h) { h.Scan(Scan::kUp, 3).Enter(); },
                   0},
        ChoiceCase{"EndAndHome", 0, [](ScriptedHost& h) { h.Scan(Scan::kEnd).Enter(); }, 2},
        ChoiceCase{"HomeFromTheEnd", 2, [](ScriptedHost& h) { h.Scan(Scan::kHome).Enter(); }, 0},
        ChoiceCase{"StartOutsideIsHeldInside", 9, [](ScriptedHost& h) { h.Enter(); }, 2},
        ChoiceCase{"ExtendedCode13Takes", 0, [](ScriptedHost& h) { h.Scan(13); }, 0},
        ChoiceCase{
            "ANewWindowSizeChangesNothing", 0,
            [](ScriptedHost& h) { h.Resized(100, 30).Scan(Scan::kDown).Resized(80, 25).Enter(); },
            1},
        ChoiceCase{"EscGivesMinusOne", 0, [](ScriptedHost& h) { h.Scan(Scan::kDown).Esc(); }, -1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(ChooseFromListTest, ALeftClickOnAnItemTakesIt) {
  FillScreen();
  // Column 34 is the frame's left edge. Column 35, pressed below, is the blank beside the text and
  // already counts as the item.
  host.Mouse(MouseAt(MouseEvent::Kind::kPress, 14, 34));  // on the frame: nothing
  host.Mouse(MouseAt(MouseEvent::Kind::kPress, 5, 40));   // outside: nothing
  host.Mouse(MouseAt(MouseEvent::Kind::kWheelDown, 5, 40));
  // The press alone decides, without a release: row 14 is item 14 - 11 - 1 = 2, although the wheel
  // had put the highlight on item 1.
  host.Mouse(MouseAt(MouseEvent::Kind::kPress, 14, 35));
  EXPECT_EQ(ChooseFromList(console, "Befehle", items, 0), 2);
  ExpectScreenAsBefore();
  EXPECT_EQ(host.KeysLeft(), 0u);
  // In the chooser a notch moves the highlight by one item, not by three lines.
  host.Mouse(MouseAt(MouseEvent::Kind::kWheelDown, 5, 40)).Enter();
  EXPECT_EQ(ChooseFromList(console, "Befehle", items, 0), 1);
}

TEST_F(ChooseFromListTest, NoItemsGiveMinusOneWithoutAKey) {
  // The script is empty, so waiting for any event would throw ScriptEnded instead of returning.
  EXPECT_EQ(ChooseFromList(console, "Befehle", {}, 0), -1);
}

TEST_F(ChooseFromListTest, TheViewFollowsTheHighlightInALongList) {
  const std::vector<std::string> lines = NumberedLines(30);
  // Index 25 must fit into 21 rows, so the view starts at index 25 - 21 + 1 = 5, which is item 6.
  EXPECT_THROW(ChooseFromList(console, "Befehle", lines, 25), ScriptEnded);
  // Item 26 shown in the last row 23; the view starts at item 6.
  EXPECT_EQ(RowChars(console, 3, 36, 43), "Zeile 6 ");
  EXPECT_EQ(RowChars(console, 23, 36, 43), "Zeile 26");
  EXPECT_EQ(console.AttributeAt(36, 23), 0x1F);
  // The highlight goes from index 25 to 4. The view stays put until the last step leaves it at the
  // top, then moves by just one line.
  host.Scan(Scan::kUp, 21);
  EXPECT_THROW(ChooseFromList(console, "Befehle", lines, 25), ScriptEnded);
  EXPECT_EQ(RowChars(console, 3, 36, 43), "Zeile 5 ");
  EXPECT_EQ(console.AttributeAt(36, 3), 0x1F);
  host.Scan(Scan::kDown).Enter();
  EXPECT_EQ(ChooseFromList(console, "Befehle", lines, 3), 4);
}

}  // namespace
}  // namespace kb
