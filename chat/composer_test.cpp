/*
 * Draws layouts onto a console backed by a scripted host and reads the cells back as characters
 * and attributes. Most tests start from a sample record, overwrite the window entries of situation
 * 2 and call DrawSituationLayout directly, so cells the layout leaves alone still hold 0x07. The
 * last three go through SituationComposer with screen files in a scratch folder, where the played
 * screen lies under the layout. An expected attribute holds the background in its high digit and
 * the foreground in its low one, so 14 on 1 reads 0x1E.
 */
#include "chat/composer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "base/cp437.h"
#include "testing/sample_records.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

// A record whose situation 2 has one large window 1 and a tiny window 2, names far apart.
TemplateRecord TwoWindowRecord() {
  TemplateRecord record = SoundRecord(2);
  // The values run left, top, right, bottom, text foreground and background, then name start, end,
  // row, foreground, background and alignment. Window 1 thus covers columns 5-20 of rows 3-9, and
  // its name stands in row 12, outside both windows.
  WindowEntry(record, 2, 1) = {5, 3, 20, 9, 14, 1, 10, 40, 12, 15, 4, 1};
  WindowEntry(record, 2, 2) = {30, 15, 34, 16, 0, 7, 1, 80, 18, 10, 0, 2};
  return record;
}

// The host is declared before the console because members are built in that order and the console
// is constructed from it.
class ComposerTest : public ::testing::Test {
 protected:
  ScriptedHost host;
  Console console{host};
};

TEST_F(ComposerTest, WindowAreaIsFilledWithItsColoursAndCutSampleText) {
  const TemplateRecord record = TwoWindowRecord();
  DrawSituationLayout(console, record, 2);
  for (int row = 3; row <= 9; ++row)
    for (int column = 5; column <= 20; ++column)
      ASSERT_EQ(console.AttributeAt(column, row), 0x1E) << column << "," << row;
  for (int line = 0; line < kSampleTextLines; ++line) {
    // Columns 5-20 give 16 cells. CP437 text has one byte per cell, so substr cuts at the window's
    // right edge, and resize pads shorter lines such as the 15 characters of "Hallo zusammen!"
    // with the blanks of the fill.
    std::string expected = SampleChatLine(1, line).substr(0, 16);
    expected.resize(16, ' ');
    EXPECT_EQ(test::RowChars(console, 3 + line, 5, 20), expected) << line;
  }
  // Row 7 is still inside the window but past the four sample lines, so it holds only the fill.
  EXPECT_EQ(test::RowChars(console, 3 + kSampleTextLines, 5, 20), std::string(16, ' '));
  // The cells around the window are untouched.
  for (int row = 3; row <= 9; ++row) {
    EXPECT_EQ(console.AttributeAt(4, row), 0x07);
    EXPECT_EQ(console.AttributeAt(21, row), 0x07);
  }
  EXPECT_EQ(console.AttributeAt(5, 2), 0x07);
  EXPECT_EQ(console.AttributeAt(5, 10), 0x07);
  // The small window shows only as much text as fits: two rows of five characters.
  EXPECT_EQ(test::RowChars(console, 15, 30, 34), SampleChatLine(2, 0).substr(0, 5));
  EXPECT_EQ(test::RowChars(console, 16, 30, 34), SampleChatLine(2, 1).substr(0, 5));
  EXPECT_EQ(console.AttributeAt(34, 16), 0x70);
  EXPECT_EQ(console.AttributeAt(35, 16), 0x07);
}

TEST_F(ComposerTest, EveryWindowHasItsOwnSampleName) {
  std::set<std::string> names;
  // The set drops duplicates, so it reaches ten entries only if no two windows share a name.
  for (int w = 1; w <= 10; ++w) names.insert(SampleUserName(w));
  EXPECT_EQ(names.size(), 10u);
  EXPECT_EQ(SampleUserName(5), Cp437FromUtf8("Jürgen"));
}

// One name field and where its text must land. A bracket byte of 0 means that side has no bracket,
// which shortens the text and so moves centred and right-aligned names.
struct NameCase {
  const char* what;
  uint8_t start, end, alignment, open, close;
  int expectedColumn;
  const char* expectedText;
};

// Shows a case by its name, its field and the column expected, not as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.what << " (field " << int{c.start} << "-" << int{c.end} << ", alignment "
      << int{c.alignment} << ", brackets " << int{c.open} << "/" << int{c.close} << " -> column "
      << c.expectedColumn << ")";
}

// WithParamInterface adds GetParam to the fixture, so every case runs on its own new console.
class NameFieldTest : public ComposerTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameFieldTest, NameStandsBracketedAtItsAlignedColumn) {
  const NameCase& c = GetParam();
  TemplateRecord record = SoundRecord(2);
  record.OpenBracket = c.open;
  record.CloseBracket = c.close;
  // The window area is the single cell at column 1, row 1, so it cannot colour the cells checked
  // in row 12.
  WindowEntry(record, 2, 1) = {1, 1, 1, 1, 7, 0, c.start, c.end, 12, 14, 2, c.alignment};
  DrawSituationLayout(console, record, 2);
  const std::string text = c.expectedText;
  const int length = static_cast<int>(text.size());
  EXPECT_EQ(test::RowChars(console, 12, c.expectedColumn, c.expectedColumn + length - 1), text);
  for (int column = c.expectedColumn; column < c.expectedColumn + length; ++column)
    EXPECT_EQ(console.AttributeAt(column, 12), 0x2E) << column;
  // A name at column 1 has no left neighbour to check, just as one ending in column 80 has no
  // right one: 75 + 6 is 81.
  if (c.expectedColumn > 1) {
    EXPECT_EQ(console.AttributeAt(c.expectedColumn - 1, 12), 0x07);
  }
  if (c.expectedColumn + length <= 80) {
    EXPECT_EQ(console.AttributeAt(c.expectedColumn + length, 12), 0x07);
  }
}

// "[Knut]" has 6 characters; the field 10-40 leaves 30 - 6 = 24, half of it 12.
INSTANTIATE_TEST_SUITE_P(
    Alignments, NameFieldTest,
    ::testing::Values(NameCase{"left", 10, 40, 1, '[', ']', 10, "[Knut]"},
                      NameCase{"centred", 10, 40, 2, '[', ']', 23, "[Knut]"},
                      NameCase{"right", 10, 40, 3, '[', ']', 35, "[Knut]"},
                      // 23 - 20 - 6 = -3, whose half is floored to -2, not cut to -1.
                      NameCase{"centred, odd negative", 20, 23, 2, '[', ']', 19, "[Knut]"},
                      NameCase{"centred, even negative", 20, 22, 2, '[', ']', 19, "[Knut]"},
                      NameCase{"no open bracket", 10, 40, 1, 0, ']', 10, "Knut]"},
                      NameCase{"no close bracket", 10, 40, 3, '<', 0, 36, "<Knut"},
                      NameCase{"no brackets", 10, 40, 3, 0, 0, 37, "Knut"},
                      NameCase{"control bytes as glyphs", 10, 40, 1, 13, 10, 10, "\rKnut\n"},
                      // Right-aligned at column 3 would start at -2: moved into the row.
                      NameCase{"right, before column 1", 1, 3, 3, '[', ']', 1, "[Knut]"},
                      // Left-aligned from 78 would pass column 80: it ends in column 80.
                      NameCase{"left, past column 80", 78, 80, 1, '[', ']', 75, "[Knut]"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique. "centred, odd negative" becomes "centred__odd_negative", so two descriptions must
      // differ in more than punctuation.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Window 2 covers row 5, where window 1 has its name. The name survives because all windows are
// filled before the first name is drawn; a single pass per window would bury it.
TEST_F(ComposerTest, NamesStayVisibleOverOtherWindows) {
  TemplateRecord record = SoundRecord(2);
  WindowEntry(record, 2, 1) = {1, 1, 10, 1, 7, 0, 1, 80, 5, 14, 2, 1};
  WindowEntry(record, 2, 2) = {1, 3, 80, 8, 0, 3, 1, 80, 20, 14, 2, 1};
  DrawSituationLayout(console, record, 2);
  EXPECT_EQ(test::RowChars(console, 5, 1, 6), "[Knut]");
  EXPECT_EQ(console.AttributeAt(1, 5), 0x2E);
  EXPECT_EQ(console.AttributeAt(7, 5), 0x30);
}

// Window 1 has left 20 beyond right 5, window 2 has top 9 below bottom 3. Their names are still
// drawn, in rows 12 and 14, so the check stops at row 11.
TEST_F(ComposerTest, WindowWithCornersTheWrongWayRoundShowsNothing) {
  TemplateRecord record = SoundRecord(2);
  WindowEntry(record, 2, 1) = {20, 3, 5, 9, 14, 1, 1, 80, 12, 15, 4, 1};
  WindowEntry(record, 2, 2) = {5, 9, 20, 3, 14, 1, 1, 80, 14, 15, 4, 1};
  DrawSituationLayout(console, record, 2);
  for (int row = 1; row <= 11; ++row)
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(console.AttributeAt(column, row), 0x07);
}

TEST_F(ComposerTest, OutOfRangeValuesAreHeldInsideTheScreen) {
  TemplateRecord record = SoundRecord(2);
  // Columns 0-200 and rows 0-250 become 1-80 and 1-23; colours keep their low bits.
  WindowEntry(record, 2, 1) = {0, 0, 200, 250, 0xF9, 0xFA, 0, 0, 0, 0xFF, 0xFF, 9};
  WindowEntry(record, 2, 2) = {1, 1, 1, 1, 7, 0, 1, 80, 99, 7, 0, 1};
  DrawSituationLayout(console, record, 2);
  // Text colours 0xF9 on 0xFA keep 9 and 2, giving 0x29. Row 1 is left out because the first name
  // and window 2's single cell lie there; name row 99 is held to 23, where the seven cells of
  // "[Heike]" show 0x07.
  for (int row = 2; row <= 23; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(console.AttributeAt(column, row), row == 23 && column <= 7 ? 0x07 : 0x29)
          << column << "," << row;
  // Alignment 9 counts as right-aligned; the name then starts before column 1 and is moved.
  EXPECT_EQ(test::RowChars(console, 1, 1, 6), "[Knut]");
  EXPECT_EQ(console.AttributeAt(1, 1), 0x7F);
  EXPECT_EQ(test::RowChars(console, 23, 1, 7), "[Heike]");
}

TEST_F(ComposerTest, StatusLineFillsRow24) {
  TemplateRecord record = SoundRecord(2);
  record.StatusForeground = 14;
  record.StatusBackground = 5;
  DrawSituationLayout(console, record, 2);
  const std::string status = " Willkommen im Chat";
  EXPECT_EQ(test::RowChars(console, 24, 1, static_cast<int>(status.size())), status);
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(console.AttributeAt(column, 24), 0x5E);
  // The status text has 19 characters, so columns 20-80 are the 61 blanks that fill the row.
  EXPECT_EQ(test::RowChars(console, 24, 20, 80), std::string(61, ' '));
  EXPECT_EQ(console.AttributeAt(1, 25), 0x07);
}

TEST_F(ComposerTest, StatusTextWithAnOverlongLengthByteShowsItsCapacity) {
  TemplateRecord record = SoundRecord(2);
  record.StatusText.fill('x');
  // Byte 0 is the length. 255 exceeds the 79 characters that can follow it, so the text ends there
  // and column 80 stays blank.
  record.StatusText[0] = 255;
  DrawSituationLayout(console, record, 2);
  EXPECT_EQ(test::RowChars(console, 24, 1, 80), std::string(79, 'x') + " ");
}

TEST_F(ComposerTest, ComposePlaysTheScreenUnderTheLayout) {
  ScratchFolder scratch;
  // Bold on blue turns the default foreground 7 into 15, hence 0x1F. Both words stand outside the
  // windows and names, so they must survive the layout.
  std::string screen = "\x1b[2J\x1b[1;44mOben";
  screen += "\x1b[22;70HUnten";
  ScratchFolder::Write("TEST.2", screen);
  const TemplateRecord record = TwoWindowRecord();
  SituationComposer composer(console, record, "TEST");
  EXPECT_TRUE(composer.Compose(2));
  EXPECT_EQ(test::RowChars(console, 1, 1, 4), "Oben");
  EXPECT_EQ(console.AttributeAt(1, 1), 0x1F);
  EXPECT_EQ(test::RowChars(console, 22, 70, 74), "Unten");
  EXPECT_EQ(console.AttributeAt(5, 3), 0x1E);
  EXPECT_EQ(test::RowChars(console, 12, 10, 15), "[Knut]");
}

TEST_F(ComposerTest, EachScreenStartsWithAFreshRenderer) {
  ScratchFolder scratch;
  // Screen 1 ends inside a sequence; screen 2 must not continue it.
  ScratchFolder::Write("TEST.1", "\x1b[1;3");
  ScratchFolder::Write("TEST.2", "1mRot");
  const TemplateRecord record = TwoWindowRecord();
  SituationComposer composer(console, record, "TEST");
  composer.Compose(1);
  composer.Compose(2);
  EXPECT_EQ(test::RowChars(console, 1, 1, 5), "1mRot");
  EXPECT_EQ(console.AttributeAt(1, 1), 0x07);
}

TEST_F(ComposerTest, MissingScreenLeavesANoteAndTheLayout) {
  ScratchFolder scratch;
  const TemplateRecord record = TwoWindowRecord();
  SituationComposer composer(console, record, "TEST");
  // No file was written, so Compose returns false but still draws the layout after the note.
  EXPECT_FALSE(composer.Compose(2));
  const std::string note = Cp437FromUtf8("■ Ansi-Datei TEST.2 fehlt.");
  EXPECT_EQ(test::RowChars(console, 1, 1, static_cast<int>(note.size())), note);
  EXPECT_EQ(test::RowChars(console, 2, 1, 20), std::string(20, ' '));
  EXPECT_EQ(console.AttributeAt(5, 3), 0x1E);
}

}  // namespace
}  // namespace kb
