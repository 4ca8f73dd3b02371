/*
 * Runs InputField on a real Console whose keys come from a ScriptedHost, and compares the row, the
 * attributes, the cursor and the caller's string with exact values. Tests that look at the field
 * while it waits let the script run dry, which ends the call with ScriptEnded; tests of the result
 * end the script with Enter. The edit cases share one table and one test body. Where the row is
 * filled beforehand, cells that the field fails to overwrite show up in the comparison.
 */
#include "widgets/input_field.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using test::AttributeRuns;
using test::FillRow;
using test::PaddedRow;
using test::RowAttributes;
using test::RowChars;

// A string rather than a char, so that it can be appended and joined to the expected rows.
const std::string kShade(1, '\xB0');

// Shade characters for `count` free places.
std::string Shades(int count) {
  std::string shades;
  for (int i = 0; i < count; ++i) shades += kShade;
  return shades;
}

class InputFieldTest : public ::testing::Test {
 protected:
  // Runs the field until the scripted keys run out, leaving the screen as it was while waiting.
  void RunUntilWaiting(std::string_view prompt, std::string& text, uint8_t maxLength) {
    // The exception leaves InputField in the middle of its wait, so nothing it does after Enter
    // has happened yet. The string is passed by reference and holds the edits made so far.
    EXPECT_THROW(InputField(console, prompt, text, maxLength), ScriptEnded);
  }

  // Must stand before console: members are initialised in declaration order, and console is built
  // from host.
  ScriptedHost host;
  Console console{host};
};

TEST_F(InputFieldTest, ShowsPromptFieldAndShadingWhileWaiting) {
  FillRow(console, 5, 0x5A);
  console.MoveCursor(1, 5);
  console.SetAttribute(0x1E);
  std::string text = "AB";
  RunUntilWaiting("Name:", text, 8);
  EXPECT_EQ(RowChars(console, 5), PaddedRow("Name: AB" + Shades(6)));
  // The prompt and its separating blank take 6 cells, the field 8 cells (2 of text, 6 shaded) and
  // the rest of the row 66, together 80. The caller's 0x1E appears nowhere in the row.
  EXPECT_EQ(RowAttributes(console, 5), AttributeRuns({{6, 0x07}, {8, 0x0F}, {66, 0x07}}));
  // Column 1 plus 6 cells of prompt and blank plus 2 of text gives 9, the first free place.
  EXPECT_EQ(host.lastColumn, 9);
  EXPECT_EQ(host.lastRow, 5);
}

TEST_F(InputFieldTest, EnterLeavesTextWithoutShadingAndRestoresAttribute) {
  FillRow(console, 5, 0x5A);
  console.MoveCursor(1, 5);
  console.SetAttribute(0x1E);
  std::string text = "AB";
  host.Type("C").Enter();
  InputField(console, "Name:", text, 8);
  EXPECT_EQ(text, "ABC");
  EXPECT_EQ(RowChars(console, 5), PaddedRow("Name: ABC"));
  // Unlike during the wait, everything behind the prompt now has the field's attribute: 3 cells of
  // text and 71 blanks.
  EXPECT_EQ(RowAttributes(console, 5), AttributeRuns({{6, 0x07}, {74, 0x0F}}));
  // The cursor ends at the start of the next row, not where the call found it; the attribute is
  // put back.
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 6);
  EXPECT_EQ(console.CurrentAttribute(), 0x1E);
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST_F(InputFieldTest, EmptyPromptStartsAtTheCursor) {
  FillRow(console, 3, 0x5A);
  console.MoveCursor(1, 3);
  std::string text = "x";
  host.Type("yz").Enter();
  InputField(console, "", text, 4);
  EXPECT_EQ(text, "xyz");
  EXPECT_EQ(RowChars(console, 3), PaddedRow("xyz"));
  // With an empty prompt the separating blank is dropped too, so the text starts in column 1 and
  // no cell has the prompt's 0x07.
  EXPECT_EQ(RowAttributes(console, 3), AttributeRuns({{80, 0x0F}}));
}

struct EditCase {
  // Also becomes the test's name suffix, so it must be unique and made of letters and digits.
  const char* name;
  std::string start;
  uint8_t maxLength;
  // Queues the whole script including the key that ends the field; without that key the call would
  // throw instead of returning.
  std::function<void(ScriptedHost&)> keys;
  std::string result;
};

// Shows a failing case by its name and values instead of its raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name << " {start " << ::testing::PrintToString(c.start) << ", maxLength "
      << int{c.maxLength} << ", result " << ::testing::PrintToString(c.result) << "}";
}

class InputFieldEditTest : public InputFieldTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(InputFieldEditTest, ReturnsTextAndShowsItAlone) {
  const EditCase& c = GetParam();
  console.MoveCursor(1, 10);
  std::string text = c.start;
  c.keys(host);
  InputField(console, "Feld", text, c.maxLength);
  EXPECT_EQ(text, c.result);
  EXPECT_EQ(RowChars(console, 10), PaddedRow("Feld " + c.result));
  EXPECT_EQ(RowAttributes(console, 10), AttributeRuns({{5, 0x07}, {75, 0x0F}}));
  EXPECT_EQ(host.KeysLeft(), 0u);
  // Refused keys, such as typing into a full field, must stay silent.
  EXPECT_EQ(host.bells, 0);
}

// The limit stops typing but does not cut a longer start. For "abcdef" with limit 3, the first x
// is refused, four Backspaces leave "ab", the next x fills the third place and y is refused,
// giving "abx".
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldEditTest,
    ::testing::Values(
        EditCase{"ZeroLengthEmptyOnlyEnterActs", "", 0,
                 [](ScriptedHost& h) { h.Type("ab\b").Enter(); }, ""},
        EditCase{"ZeroLengthTextCanBeShortened", "xyz", 0,
                 [](ScriptedHost& h) { h.Type("\bq").Enter(); }, "xy"},
        EditCase{"BracketReplacedByLessThan", "[", 1,
                 [](ScriptedHost& h) { h.Type("\b<").Enter(); }, "<"},
        EditCase{"TypingBeyondMaxLengthIgnored", "abc", 3,
                 [](ScriptedHost& h) { h.Type("de").Enter(); }, "abc"},
        EditCase{"BackspaceOnEmptyTextDoesNothing", "", 5,
                 [](ScriptedHost& h) { h.Type("\b\bok").Enter(); }, "ok"},
        EditCase{"UmlautBytesAcceptedLikeLetters", "", 10,
                 [](ScriptedHost& h) { h.Type("\x84\x94\x81\xE1\xFF").Enter(); },
                 "\x84\x94\x81\xE1\xFF"},
        EditCase{"LongStartReturnedUncut", "abcdef", 3, [](ScriptedHost& h) { h.Enter(); },
                 "abcdef"},
        EditCase{"LongStartTakesTypingOnlyBelowMaxLength", "abcdef", 3,
                 [](ScriptedHost& h) { h.Type("x\b\b\b\bxy").Enter(); }, "abx"},
        EditCase{"ScanCodesAndEscIgnored", "ab", 5,
                 [](ScriptedHost& h) {
                   // Scan(8) has the same number as the Backspace byte but is an extended code;
                   // taken for Backspace it would turn the result into "ac".
                   h.Scan(75).Scan(8).Scan(72).Esc().Type("\x01\t").Scan(83).Type("c").Enter();
                 },
                 "abc"},
        EditCase{"ExtendedCode13EndsLikeEnter", "ab", 5, [](ScriptedHost& h) { h.Scan(13); },
                 "ab"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(InputFieldTest, ZeroLengthEmptyShowsNoShading) {
  FillRow(console, 2, 0x5A);
  console.MoveCursor(1, 2);
  std::string text;
  host.Type("a");
  RunUntilWaiting("", text, 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(RowChars(console, 2), PaddedRow(""));
  EXPECT_EQ(host.lastColumn, 1);
}

TEST_F(InputFieldTest, BracketShowsNoShadingUntilBackspace) {
  console.MoveCursor(1, 2);
  std::string text = "[";
  RunUntilWaiting("Klammer:", text, 1);
  EXPECT_EQ(RowChars(console, 2), PaddedRow("Klammer: ["));
  // "Klammer:" and the blank fill columns 1-9 and the bracket column 10, so the cursor waits in
  // 11. One byte already fills a field of length 1, which leaves no place to shade.
  EXPECT_EQ(host.lastColumn, 11);
  // The first run was broken off with the cursor still in the field, so it has to go back to
  // column 1 for the second prompt.
  console.MoveCursor(1, 2);
  host.Type("\b");
  RunUntilWaiting("Klammer:", text, 1);
  EXPECT_EQ(text, "");
  EXPECT_EQ(RowChars(console, 2), PaddedRow("Klammer: " + kShade));
  EXPECT_EQ(RowAttributes(console, 2), AttributeRuns({{9, 0x07}, {1, 0x0F}, {70, 0x07}}));
  EXPECT_EQ(host.lastColumn, 10);
}

TEST_F(InputFieldTest, LongStartShownWholeWithoutShading) {
  console.MoveCursor(1, 2);
  std::string text = "abcdef";
  host.Type("x");
  RunUntilWaiting("", text, 3);
  EXPECT_EQ(text, "abcdef");
  EXPECT_EQ(RowChars(console, 2), PaddedRow("abcdef"));
  // All six bytes count for the cursor although the limit is 3. EditLine differs here: it cuts a
  // longer text to its limit before editing.
  EXPECT_EQ(host.lastColumn, 7);
}

TEST_F(InputFieldTest, BackspaceLeavesShadingBehindTheText) {
  console.MoveCursor(1, 7);
  std::string text = "abcd";
  host.Type("\b\b");
  RunUntilWaiting("", text, 6);
  // The shading grows back as the text shrinks: 6 places less 2 bytes leaves 4.
  EXPECT_EQ(RowChars(console, 7), PaddedRow("ab" + Shades(4)));
  EXPECT_EQ(RowAttributes(console, 7), AttributeRuns({{6, 0x0F}, {74, 0x07}}));
  EXPECT_EQ(host.lastColumn, 3);
  EXPECT_EQ(host.lastRow, 7);
}

}  // namespace
}  // namespace kb
