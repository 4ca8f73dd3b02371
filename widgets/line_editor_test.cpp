/*
 * Feeds scripted keys to EditLine and checks the text, the kind of end, the visible cells and the
 * cursor. EditLine redraws from the first byte when it ends, so scroll and cursor can be seen only
 * while it waits; those checks let the script run out and catch ScriptEnded. Results are checked
 * by runs that finish with an ending key. One table covers the editing keys, another the ending
 * keys, and single tests cover shading, scrolling and the one-cell field.
 */
#include "widgets/line_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using test::RowAttributes;
using test::RowChars;

const char kShade = '\xB0';

// A field of 10 cells from column 5 of row 3.
LineField TenCells(uint8_t maxLength = 20) {
  // The cells are columns 5-14. The default limit of 20 is above the width, which lets the view
  // scroll; with a limit of 10 or less FollowCursor keeps it at the first byte.
  LineField field;
  field.column = 5;
  field.row = 3;
  field.width = 10;
  field.maxLength = maxLength;
  field.attribute = 0x1F;
  return field;
}

class LineEditorTest : public ::testing::Test {
 protected:
  // Runs the editor until the scripted keys run out; the screen is as it was while waiting.
  void RunUntilWaiting(const LineField& field, std::string& text) {
    // The edits made before the exception stay in text, since EditLine works on the caller's
    // string. A following run goes on from that text, but with the cursor at its end again.
    EXPECT_THROW(EditLine(console, field, text), ScriptEnded);
  }

  ScriptedHost host;
  Console console{host};
};

struct KeyCase {
  const char* name;
  std::string start;
  std::function<void(ScriptedHost&)> keys;
  std::string text;  // the text while waiting after the keys
  int cursor;        // the cursor's column while waiting (the field starts in column 5)
  // Last and defaulted, so that just the case about the limit has to give it.
  uint8_t maxLength = 20;
};

// Shows a failing case by its name and values.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name << " {start " << ::testing::PrintToString(c.start) << ", text "
      << ::testing::PrintToString(c.text) << ", cursor " << c.cursor << "}";
}

class LineEditorKeyTest : public LineEditorTest, public ::testing::WithParamInterface<KeyCase> {};

// Each case runs twice. The first run stops while waiting, to see the cursor; the second ends with
// Enter, to see the returned text, by which time the cursor is back on the field's first cell.
TEST_P(LineEditorKeyTest, KeysEditTextAtTheCursor) {
  const KeyCase& c = GetParam();
  std::string text = c.start;
  c.keys(host);
  RunUntilWaiting(TenCells(c.maxLength), text);
  EXPECT_EQ(host.lastColumn, c.cursor);
  EXPECT_EQ(host.lastRow, 3);
  // Compares the text's own cells, for "abc" columns 5-7, and leaves the shading out. This works
  // because each text here is shorter than the field and never scrolls.
  EXPECT_EQ(RowChars(console, 3, 5, 5 + static_cast<int>(c.text.size()) - 1), c.text);
  // The same keys and Enter give the text as the result.
  text = c.start;
  // The first run used up the script, so the keys are queued again for the restored start text.
  c.keys(host);
  host.Enter();
  EXPECT_EQ(EditLine(console, TenCells(c.maxLength), text), LineEnd::kEnter);
  EXPECT_EQ(text, c.text);
}

// The cursor column is 5 plus the byte index. In LeftThenTypingInserts "ac" starts at index 2,
// Left makes it 1, and the inserted b moves it back to 2, column 7. In NoTypingBeyondMaxLength X
// brings "abcd" to the limit of 5, Y and Z are refused, and the cursor stays at index 1, column 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditorKeyTest,
    ::testing::Values(
        KeyCase{"StartsBehindTheText", "abc", [](ScriptedHost&) {}, "abc", 8},
        KeyCase{"TypingAppends", "ab", [](ScriptedHost& h) { h.Type("cd"); }, "abcd", 9},
        KeyCase{"LeftThenTypingInserts", "ac",
                [](ScriptedHost& h) { h.Scan(Scan::kLeft).Type("b"); }, "abc", 7},
        KeyCase{"HomeTypesInFront", "bc", [](ScriptedHost& h) { h.Scan(Scan::kHome).Type("a"); },
                "abc", 6},
        KeyCase{"EndAfterHome", "abc",
                [](ScriptedHost& h) { h.Scan(Scan::kHome).Scan(Scan::kEnd); }, "abc", 8},
        KeyCase{"LeftStopsAtTheStart", "ab", [](ScriptedHost& h) { h.Scan(Scan::kLeft, 5); }, "ab",
                5},
        KeyCase{"RightStopsAtTheEnd", "ab",
                [](ScriptedHost& h) { h.Scan(Scan::kHome).Scan(Scan::kRight, 5); }, "ab", 7},
        KeyCase{"DelTakesTheByteAtTheCursor", "abc",
                [](ScriptedHost& h) { h.Scan(Scan::kHome).Scan(Scan::kDelete); }, "bc", 5},
        KeyCase{"DelAtTheEndDoesNothing", "abc", [](ScriptedHost& h) { h.Scan(Scan::kDelete); },
                "abc", 8},
        KeyCase{"BackspaceTakesTheByteBefore", "abc",
                [](ScriptedHost& h) { h.Scan(Scan::kLeft).Type("\b"); }, "ac", 6},
        KeyCase{"BackspaceAtTheStartDoesNothing", "abc",
                [](ScriptedHost& h) { h.Scan(Scan::kHome).Type("\b"); }, "abc", 5},
        KeyCase{"ControlBytesAndOtherKeysIgnored", "ab",
                [](ScriptedHost& h) { h.Type("\x01\x1f").Scan(Scan::kF5).Scan(Scan::kInsert); },
                "ab", 7},
        KeyCase{"HighCp437BytesInserted", "", [](ScriptedHost& h) { h.Type("\x84\xE1\xFF"); },
                "\x84\xE1\xFF", 8},
        KeyCase{"NoTypingBeyondMaxLength", "abcd",
                [](ScriptedHost& h) { h.Scan(Scan::kHome).Type("XYZ"); }, "Xabcd", 6, 5}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct EndCase {
  const char* name;
  std::function<void(ScriptedHost&)> key;
  LineEnd end;
  // The text after the edit, which starts as "abc" and has "de" typed before the ending key.
  std::string text;
};

class LineEditorEndTest : public LineEditorTest, public ::testing::WithParamInterface<EndCase> {};

// Something is typed first so that a kept text ("abcde") and a restored one ("abc") can be told
// apart.
TEST_P(LineEditorEndTest, KeyEndsTheEdit) {
  const EndCase& c = GetParam();
  std::string text = "abc";
  host.Type("de");
  c.key(host);
  EXPECT_EQ(EditLine(console, TenCells(), text), c.end);
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(host.KeysLeft(), 0u);
}

// Esc is the one end here that puts the old text back. The extended code 13 counts as Enter
// through EndsLikeEnter.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineEditorEndTest,
    ::testing::Values(
        EndCase{"Enter", [](ScriptedHost& h) { h.Enter(); }, LineEnd::kEnter, "abcde"},
        EndCase{"ExtendedCode13", [](ScriptedHost& h) { h.Scan(13); }, LineEnd::kEnter, "abcde"},
        EndCase{"EscPutsTheTextBack", [](ScriptedHost& h) { h.Esc(); }, LineEnd::kEscape, "abc"},
        EndCase{"Tab", [](ScriptedHost& h) { h.Type("\t"); }, LineEnd::kTab, "abcde"},
        EndCase{"ShiftTab", [](ScriptedHost& h) { h.Scan(Scan::kShiftTab); }, LineEnd::kShiftTab,
                "abcde"},
        EndCase{"Up", [](ScriptedHost& h) { h.Scan(Scan::kUp); }, LineEnd::kUp, "abcde"},
        EndCase{"Down", [](ScriptedHost& h) { h.Scan(Scan::kDown); }, LineEnd::kDown, "abcde"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(LineEditorTest, ShortTextShowsShadedFreePlacesInTheFieldOnly) {
  test::FillRow(console, 3, 0x5A);
  std::string text = "ab";
  RunUntilWaiting(TenCells(), text);
  // Columns 1-4 and 15-16 keep their filling, since drawing covers exactly the field's ten cells:
  // two of text and eight shaded.
  EXPECT_EQ(RowChars(console, 3, 1, 16), "####ab" + std::string(8, kShade) + "##");
  EXPECT_EQ(RowAttributes(console, 3, 1, 16),
            std::string(4, '\x5A') + std::string(10, '\x1F') + std::string(2, '\x5A'));
}

// Every run starts with the cursor behind the 15 bytes, where FollowCursor sets the scroll to 15 -
// 10 + 1 = 6. Home then brings both cursor and scroll to 0.
TEST_F(LineEditorTest, LongTextScrollsSoThatTheCursorShows) {
  std::string text = "0123456789abcde";
  host.Scan(Scan::kHome);
  RunUntilWaiting(TenCells(), text);
  EXPECT_EQ(RowChars(console, 3, 5, 14), "0123456789");
  EXPECT_EQ(host.lastColumn, 5);
  host.Scan(Scan::kEnd);
  RunUntilWaiting(TenCells(), text);
  // Nine bytes from index 6 on leave the last cell free for the cursor: column 5 + 9 = 14.
  EXPECT_EQ(RowChars(console, 3, 5, 14), std::string("6789abcde") + kShade);
  EXPECT_EQ(host.lastColumn, 14);
  // Going left, the view stays until the cursor reaches its first cell, then moves by one.
  host.Scan(Scan::kLeft, 9);
  // Nine steps from index 15 reach index 6, which is the first shown byte, so the scroll stays at
  // 6.
  RunUntilWaiting(TenCells(), text);
  EXPECT_EQ(RowChars(console, 3, 5, 14), std::string("6789abcde") + kShade);
  EXPECT_EQ(host.lastColumn, 5);
  // The tenth step reaches index 5, in front of the view, and the scroll follows to 5. Ten bytes
  // now fill the field and no shading is left.
  host.Scan(Scan::kLeft, 10);
  RunUntilWaiting(TenCells(), text);
  EXPECT_EQ(RowChars(console, 3, 5, 14), "56789abcde");
  EXPECT_EQ(host.lastColumn, 5);
}

TEST_F(LineEditorTest, EndedEditShowsTheTextFromItsStart) {
  std::string text = "0123456789abcde";
  host.Type("f").Type("\t");
  EXPECT_EQ(EditLine(console, TenCells(), text), LineEnd::kTab);
  // The f made 16 bytes and scrolled the view to index 7; the closing redraw goes back to index 0.
  EXPECT_EQ(RowChars(console, 3, 5, 14), "0123456789");
}

// The cursor index behind "[" is 1, but DrawFrom holds the cursor on the last cell, which here is
// the only one. Without that it would stand in column 6, outside the field.
TEST_F(LineEditorTest, OneCellFieldKeepsTheCursorOnItsCharacter) {
  LineField bracket = TenCells(1);
  bracket.width = 1;
  std::string text = "[";
  RunUntilWaiting(bracket, text);
  EXPECT_EQ(RowChars(console, 3, 5, 6), "[ ");
  EXPECT_EQ(host.lastColumn, 5);
  host.Type("\b");
  RunUntilWaiting(bracket, text);
  EXPECT_EQ(RowChars(console, 3, 5, 6), std::string(1, kShade) + " ");
  EXPECT_EQ(host.lastColumn, 5);
  // The run before erased the bracket from text, so it is set again. Backspace then makes room for
  // "<", and ">" is refused because the one place is taken.
  text = "[";
  host.Type("\b<>").Enter();
  EXPECT_EQ(EditLine(console, bracket, text), LineEnd::kEnter);
  EXPECT_EQ(text, "<");
}

}  // namespace
}  // namespace kb
