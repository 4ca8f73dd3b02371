/*
 * Checks the ANSI renderer in two stages. Tables of inputs with hand-written expected cursors,
 * attributes and cells go through RenderByte and settle what the right output is. The block tests
 * then render an input with both RenderByte and RenderBlock on separate consoles and compare the
 * two, so they rely on the first stage for correctness. Fixture tests look at state in the middle
 * of a sequence, and the last two tests check where a pending break stops a block.
 */
#include "ansi/renderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/program_exit.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using namespace std::string_literals;

// A screen position to look at once the input is drawn. Columns and rows count from 1, so {80, 25}
// is the bottom right corner.
struct Cell {
  int column;
  int row;
  uint8_t character;
  // Left empty, only the character is compared, so a case about text need not state a colour.
  std::optional<uint8_t> attribute = std::nullopt;
};

// The tables fill these fields by position: start column, row and attribute, then the input, then
// the expected end state in the same order. A new field belongs at the end with a default, or the
// values of the existing rows shift.
struct Case {
  const char* name;
  int startColumn;
  int startRow;
  uint8_t startAttribute;
  std::string input;
  // Can be 81: a character put in column 80 of row 25 leaves the cursor past the right edge
  // instead of scrolling.
  int column;
  int row;
  uint8_t attribute;
  std::vector<Cell> cells = {};
};

// For tests that need to look between bytes or at the host; the tables compare only the state
// after the whole input.
class RendererTest : public ::testing::Test {
 protected:
  // The renderer keeps its mode and parameters between calls, so a test may split one sequence
  // over several calls. The cast keeps bytes above 127 from turning negative where char is signed.
  void Render(const std::string& bytes) {
    for (char c : bytes) renderer.RenderByte(static_cast<uint8_t>(c));
  }
  // Both ends are included: Row(12, 5, 6) gives two characters.
  std::string Row(int row, int from = 1, int to = 80) const {
    std::string text;
    for (int column = from; column <= to; ++column)
      text.push_back(static_cast<char>(console.CharAt(column, row)));
    return text;
  }

  // Members are built in this order, and each later one takes the one before it, so the order must
  // stay. The renderer holds a reference to the console.
  ScriptedHost host;
  Console console{host};
  AnsiRenderer renderer{console};
};

// Each case starts on a fresh console and renderer, with the cursor and attribute given.
void RunCase(const Case& c) {
  // A whole table runs inside one test, so the name is what tells which row failed.
  SCOPED_TRACE(c.name);
  ScriptedHost host;
  Console console(host);
  AnsiRenderer renderer(console);
  // The cursor and attribute must be set before the first byte, as relative moves and colour
  // changes start from them. MoveCursor takes the column first, unlike the "H" sequence.
  console.MoveCursor(static_cast<uint8_t>(c.startColumn), static_cast<uint8_t>(c.startRow));
  console.SetAttribute(c.startAttribute);
  for (char b : c.input) renderer.RenderByte(static_cast<uint8_t>(b));
  // EXPECT lets the remaining checks run after a mismatch, so one run shows the cursor, attribute
  // and cells together.
  EXPECT_EQ(console.CursorColumn(), c.column);
  EXPECT_EQ(console.CursorRow(), c.row);
  EXPECT_EQ(console.CurrentAttribute(), c.attribute);
  for (const Cell& cell : c.cells) {
    EXPECT_EQ(console.CharAt(cell.column, cell.row), cell.character)
        << "character at " << cell.column << "," << cell.row;
    if (cell.attribute) {
      EXPECT_EQ(console.AttributeAt(cell.column, cell.row), *cell.attribute)
          << "attribute at " << cell.column << "," << cell.row;
    }
  }
  // An input must finish its last sequence: one that ends after ESC or inside the parameters fails
  // here.
  EXPECT_EQ(renderer.CurrentMode(), AnsiRenderer::Mode::kText);
  EXPECT_EQ(host.shows, 0);
}

// "H" and "f" give the row first while the table gives the column first: ESC[5;10H ends as 10, 5.
// Up, down and left stop at the edge, but right does not: from column 78 by 5 is 83, past 80, so
// the cursor goes to column 1 of the same row.
TEST(RendererCases, CursorCommands) {
  const Case cases[] = {
      {"row then column", 1, 1, 0x07, "\x1b[5;10H", 10, 5, 0x07},
      {"empty row is 1", 1, 1, 0x07, "\x1b[;10H", 10, 1, 0x07},
      {"clamped to the screen", 1, 1, 0x07, "\x1b[99;99H", 80, 25, 0x07},
      {"no parameters is home", 30, 10, 0x07, "\x1b[H", 1, 1, 0x07},
      {"zeros are 1 and f is H", 30, 10, 0x07, "\x1b[0;0f", 1, 1, 0x07},
      {"row only", 30, 10, 0x07, "\x1b[7f", 1, 7, 0x07},
      {"up", 10, 10, 0x07, "\x1b[3A", 10, 7, 0x07},
      {"up without parameter is 1", 10, 10, 0x07, "\x1b[A", 10, 9, 0x07},
      {"up by 0 is 1", 10, 10, 0x07, "\x1b[0A", 10, 9, 0x07},
      {"up stops at row 1", 10, 10, 0x07, "\x1b[99A", 10, 1, 0x07},
      {"down stops at row 25", 10, 10, 0x07, "\x1b[99B", 10, 25, 0x07},
      {"down", 10, 10, 0x07, "\x1b[2B", 10, 12, 0x07},
      {"right", 10, 3, 0x07, "\x1b[C", 11, 3, 0x07},
      {"right to column 80", 78, 3, 0x07, "\x1b[2C", 80, 3, 0x07},
      {"right past 80 goes to column 1", 78, 3, 0x07, "\x1b[5C", 1, 3, 0x07},
      {"left", 10, 3, 0x07, "\x1b[D", 9, 3, 0x07},
      {"left stops at column 1", 10, 3, 0x07, "\x1b[99D", 1, 3, 0x07},
      {"restore before any save is ignored", 10, 10, 0x07, "\x1b[u", 10, 10, 0x07},
      {"save and restore", 1, 1, 0x07, "\x1b[5;6H\x1b[s\x1b[20;30H\x1b[u", 6, 5, 0x07},
      {"restore takes no parameters", 1, 1, 0x07, "\x1b[5;6H\x1b[s\x1b[20;30H\x1b[3;3u", 6, 5,
       0x07},
      {"parameters 12 then 5", 1, 1, 0x07, "\x1b[12;5H", 5, 12, 0x07},
      {"extra parameters ignored", 1, 1, 0x07, "\x1b[12;5;9H", 5, 12, 0x07},
      {"leading zeros", 1, 1, 0x07, "\x1b[007;0010H", 10, 7, 0x07},
  };
  for (const Case& c : cases) RunCase(c);
}

// The cases pick numbers whose low bits would give a different, plausible result. Right by 65537
// from column 10 would reach column 11 if cut to 16 bits; saturated, it passes column 80 and lands
// in column 1. Likewise 4294967326 is 2^32 + 30, which cut to 32 bits would set a black foreground
// and end as 0x08 instead of 0x0F.
TEST(RendererCases, ParametersBeyond16BitsSaturateTo32767) {
  const Case cases[] = {
      {"down by 40000", 10, 10, 0x07, "\x1b[40000B", 10, 25, 0x07},
      {"down by 32768 (not -32768)", 10, 10, 0x07, "\x1b[32768B", 10, 25, 0x07},
      {"down by 32767", 10, 10, 0x07, "\x1b[32767B", 10, 25, 0x07},
      {"up by 65535 (not -1)", 10, 10, 0x07, "\x1b[65535A", 10, 1, 0x07},
      {"right by 65537 (not 1)", 10, 3, 0x07, "\x1b[65537C", 1, 3, 0x07},
      {"right by 65536 (not 0)", 10, 3, 0x07, "\x1b[65536C", 1, 3, 0x07},
      {"left by 65537", 10, 3, 0x07, "\x1b[65537D", 1, 3, 0x07},
      {"beyond 32 bits", 10, 3, 0x07, "\x1b[99999999999999999999C", 1, 3, 0x07},
      {"beyond 32 bits then next parameter", 1, 1, 0x07, "\x1b[99999999999;5H", 5, 25, 0x07},
      {"second parameter beyond 32 bits", 1, 1, 0x07, "\x1b[4;99999999999H", 80, 4, 0x07},
      {"colour beyond 32 bits is no colour", 1, 1, 0x07, "\x1b[4294967326;1m", 1, 1, 0x0F},
      {"65567 is not 31", 1, 1, 0x07, "\x1b[65567m", 1, 1, 0x07},
  };
  for (const Case& c : cases) RunCase(c);
}

// In the attribute byte, bits 0 to 2 are the foreground, bit 3 intensity, bits 4 to 6 the
// background and bit 7 blink. Red and blue swap places between the two numberings, so 31 gives 4
// and 34 gives 1. Reverse on 0x9E swaps background 1 with foreground 6, keeps blink and clears
// intensity: 0xE1.
TEST(RendererCases, Attributes) {
  // Parameters act from left to right, so a reset wipes what came before it: from 0x1E, "1;;5"
  // goes to 0x1E, then 0x07 for the empty parameter, then 0x87.
  const Case cases[] = {
      {"bright red", 1, 1, 0x07, "\x1b[1;31m", 1, 1, 0x0C},
      {"empty m resets", 1, 1, 0x07, "\x1b[1;31m\x1b[m", 1, 1, 0x07},
      {"0 resets blink and background", 1, 1, 0x9E, "\x1b[0m", 1, 1, 0x07},
      {"reverse keeps blink, drops intensity", 1, 1, 0x9E, "\x1b[7m", 1, 1, 0xE1},
      {"blink", 1, 1, 0x07, "\x1b[5m", 1, 1, 0x87},
      {"foreground keeps intensity, background keeps foreground", 1, 1, 0x0F, "\x1b[34;42m", 1, 1,
       0x29},
      {"white on black keeps blink and intensity", 1, 1, 0xFF, "\x1b[37;40m", 1, 1, 0x8F},
      {"all ANSI colours map to DOS", 1, 1, 0x00, "\x1b[31m", 1, 1, 0x04},
      {"yellow", 1, 1, 0x00, "\x1b[33m", 1, 1, 0x06},
      {"blue", 1, 1, 0x00, "\x1b[34m", 1, 1, 0x01},
      {"cyan background", 1, 1, 0x00, "\x1b[46m", 1, 1, 0x30},
      {"red background", 1, 1, 0x00, "\x1b[41m", 1, 1, 0x40},
      {"unknown numbers do nothing", 1, 1, 0x1E, "\x1b[2;38;48;39;49;8m", 1, 1, 0x1E},
      {"empty middle parameter is a reset", 1, 1, 0x1E, "\x1b[1;;5m", 1, 1, 0x87},
      {"trailing semicolon adds nothing", 1, 1, 0x07, "\x1b[1;m", 1, 1, 0x0F},
      {"leading semicolon is a reset first", 1, 1, 0x1E, "\x1b[;1m", 1, 1, 0x0F},
      {"colours apply to following text",
       1,
       1,
       0x07,
       "\x1b[1;33;44mA\x1b[0mB",
       3,
       1,
       0x07,
       {{1, 1, 'A', 0x1E}, {2, 1, 'B', 0x07}}},
  };
  for (const Case& c : cases) RunCase(c);
}

// A sequence ends at the first byte that is not a digit or ";", whatever it is, and that byte is
// used up even if it means nothing. What follows is text again, which is why the tail of a faulty
// sequence appears on the screen.
TEST(RendererCases, TextControlBytesAndFaultySequences) {
  // ESC and "A" are separate literals because a hex escape takes in each hex digit that follows,
  // so joined they would be one number. The s suffix keeps the zero byte and what follows it, as a
  // plain literal would end there when made into a string. Tab stops are the multiples of 8, so a
  // tab from column 1 goes to 8 and one from 79 to 80.
  const Case cases[] = {
      {"2J clears like J", 5, 5, 0x07, "abc\x1b[2J", 1, 1, 0x07, {{5, 5, ' '}, {7, 5, ' '}}},
      {"clear uses the current attribute",
       5,
       5,
       0x07,
       "x\x1b[44m\x1b[J",
       1,
       1,
       0x17,
       {{5, 5, ' ', 0x17}, {80, 25, ' ', 0x17}}},
      {"form feed clears", 5, 5, 0x1E, "abc\x0c", 1, 1, 0x1E, {{5, 5, ' ', 0x1E}}},
      {"clear to line end",
       1,
       1,
       0x07,
       "\x1b[3;1Habcdefgh\x1b[3;5H\x1b[41m\x1b[7K",
       5,
       3,
       0x47,
       {{4, 3, 'd', 0x07}, {5, 3, ' ', 0x47}, {8, 3, ' ', 0x47}, {80, 3, ' ', 0x47}}},
      {"ESC then a letter is dropped whole",
       1,
       1,
       0x07,
       "\x1b"
       "A",
       1,
       1,
       0x07,
       {{1, 1, ' '}}},
      {"ESC ESC drops both, then text",
       1,
       1,
       0x07,
       "\x1b\x1b[5C",
       4,
       1,
       0x07,
       {{1, 1, '['}, {2, 1, '5'}, {3, 1, 'C'}}},
      {"question mark ends the sequence",
       1,
       1,
       0x07,
       "\x1b[?7h",
       3,
       1,
       0x07,
       {{1, 1, '7'}, {2, 1, 'h'}}},
      {"second ESC only ends the first sequence",
       1,
       1,
       0x07,
       "\x1b[1\x1b[0m",
       4,
       1,
       0x07,
       {{1, 1, '['}, {2, 1, '0'}, {3, 1, 'm'}}},
      {"CR is swallowed as a final byte", 5, 5, 0x07, "\x1b[\r\n", 5, 6, 0x07, {{5, 5, ' '}}},
      {"finals are case-sensitive", 5, 5, 0x07, "\x1b[5F\x1b[2h\x1b[3a", 5, 5, 0x07, {{5, 5, ' '}}},
      {"control bytes are characters",
       1,
       1,
       0x07,
       "\x01\x1a\x00\x7f\x1c"s,
       6,
       1,
       0x07,
       {{1, 1, 1}, {2, 1, 26}, {3, 1, 0}, {4, 1, 127}, {5, 1, 28}}},
      {"bytes after the end-of-file mark are drawn",
       1,
       1,
       0x07,
       "ab\x1aSAUCE00",
       11,
       1,
       0x07,
       {{3, 1, 26}, {4, 1, 'S'}, {10, 1, '0'}}},
      {"backspace does not erase", 1, 1, 0x07, "ab\bc", 3, 1, 0x07, {{1, 1, 'a'}, {2, 1, 'c'}}},
      {"LF keeps the column", 5, 5, 0x07, "\n", 5, 6, 0x07},
      {"wrap after column 80 at once", 79, 3, 0x07, "xy", 1, 4, 0x07, {{79, 3, 'x'}, {80, 3, 'y'}}},
      {"tab from column 1", 1, 4, 0x07, "\t", 8, 4, 0x07},
      {"tab from column 8", 8, 4, 0x07, "\t", 16, 4, 0x07},
      {"tab from column 79", 79, 4, 0x07, "\t", 80, 4, 0x07},
      {"tab from column 80 stays", 80, 4, 0x07, "\t", 80, 4, 0x07},
      {"tab draws nothing", 1, 4, 0x07, "a\tb", 9, 4, 0x07, {{2, 4, ' '}, {8, 4, 'b'}}},
  };
  for (const Case& c : cases) RunCase(c);
}

// Filling the corner does not scroll at once; the cursor waits in column 81 and the next printable
// byte scrolls. That byte is lost: after "q" the "z" stands in row 24, row 25 is blank and the
// cursor is in column 1. Commands that arrive in column 81 have their own results, which the later
// cases fix.
TEST(RendererCases, BottomRightCorner) {
  // Goes to the start of row 25 and fills it exactly with 79 + 1 characters; the "z" marks column
  // 80.
  const std::string row80 = "\x1b[25;1H" + std::string(79, 'a') + "z";
  const Case cases[] = {
      {"80 characters on row 25 do not scroll",
       1,
       24,
       0x07,
       "M" + row80,
       81,
       25,
       0x07,
       {{1, 24, 'M'}, {1, 25, 'a'}, {80, 25, 'z'}}},
      {"the next printable byte scrolls and is not shown",
       1,
       24,
       0x07,
       "M" + row80 + "q",
       1,
       25,
       0x07,
       {{1, 23, 'M'}, {80, 24, 'z'}, {1, 25, ' '}, {2, 25, ' '}}},
      {"CR from column 81", 1, 1, 0x07, row80 + "\r", 1, 25, 0x07, {{80, 25, 'z'}}},
      {"BS from column 81", 1, 1, 0x07, row80 + "\b", 80, 25, 0x07, {{80, 25, 'z'}}},
      {"TAB from column 81 stays", 1, 1, 0x07, row80 + "\t", 81, 25, 0x07},
      {"LF in column 80 of row 25 scrolls",
       1,
       24,
       0x07,
       "M\x1b[25;80H\n",
       80,
       25,
       0x07,
       {{1, 23, 'M'}}},
      {"CR in column 80 of row 25", 1, 1, 0x07, "\x1b[25;80H\r", 1, 25, 0x07},
      {"up from column 81 is ignored whole", 1, 1, 0x07, row80 + "\x1b[A", 81, 25, 0x07},
      {"left from column 81", 1, 1, 0x07, row80 + "\x1b[D", 80, 25, 0x07},
      {"right from column 81 goes to column 1", 1, 1, 0x07, row80 + "\x1b[C", 1, 25, 0x07},
      {"a saved column 81 is not restored", 1, 1, 0x07, row80 + "\x1b[s\x1b[1;1H\x1b[u", 1, 1,
       0x07},
      {"column 80 of row 24 wraps to row 25", 80, 24, 0x07, "x", 1, 25, 0x07, {{80, 24, 'x'}}},
  };
  for (const Case& c : cases) RunCase(c);
}

// In the corner PutTextByte sends a bell through PutCharAtRightEdge like any other byte, so this
// checks that it still rings instead of being drawn.
TEST_F(RendererTest, BellAtTheBottomRightRingsAndStays) {
  Render("\x1b[25;80H\a");
  EXPECT_EQ(host.bells, 1);
  EXPECT_EQ(console.CursorColumn(), 80);
  EXPECT_EQ(console.CursorRow(), 25);
  EXPECT_EQ(console.CharAt(80, 25), ' ');
}

TEST_F(RendererTest, ModeAndParameterTextFollowTheSequence) {
  Render("\x1b");
  EXPECT_EQ(renderer.CurrentMode(), AnsiRenderer::Mode::kEscape);
  Render("[");
  EXPECT_EQ(renderer.CurrentMode(), AnsiRenderer::Mode::kSequence);
  // The byte after ESC sets the parameter length back to 0, so nothing from an earlier sequence
  // can leak into this one.
  EXPECT_EQ(renderer.ParameterText(), "");
  Render("12;5");
  EXPECT_EQ(renderer.ParameterText(), "12;5");
  Render("H");
  EXPECT_EQ(renderer.CurrentMode(), AnsiRenderer::Mode::kText);
  // The final byte empties the text again as well as leaving the sequence.
  EXPECT_EQ(renderer.ParameterText(), "");
  EXPECT_EQ(console.CursorRow(), 12);
  EXPECT_EQ(console.CursorColumn(), 5);
  // An ESC inside a sequence ends it without effect; the bytes after it are plain text.
  Render("\x1b[7\x1b[H");
  EXPECT_EQ(console.CursorRow(), 12);
  // The text starts in column 5, where the earlier ESC[12;5H left the cursor.
  EXPECT_EQ(Row(12, 5, 6), "[H");
}

TEST_F(RendererTest, ParameterTextHolds255BytesAndLosesTheRest) {
  Render("\x1b[" + std::string(300, '0'));
  // The length is kept in a uint8_t, whose largest value is also 255, so a larger parameter buffer
  // would need a wider counter.
  EXPECT_EQ(renderer.ParameterText().size(), 255u);
  // Closes the open sequence; otherwise the ESC of the next one would be taken as its final byte
  // and the rest drawn as text.
  Render("H");
  // 254 zeros and a 5 fill the text: the ";7" behind them is lost, so the column is 1, not 7.
  Render("\x1b[" + std::string(254, '0') + "5;7H");
  EXPECT_EQ(console.CursorRow(), 5);
  EXPECT_EQ(console.CursorColumn(), 1);
  // 252 zeros and "5;7" are exactly 255 bytes, the longest text that loses nothing.
  Render("\x1b[" + std::string(252, '0') + "5;7H");
  EXPECT_EQ(console.CursorRow(), 5);
  EXPECT_EQ(console.CursorColumn(), 7);
}

// The position is saved at column 40, row 8, and neither the clear nor the text in between changes
// it.
TEST_F(RendererTest, SavedPositionSurvivesOtherSequences) {
  Render("\x1b[8;40H\x1b[s\x1b[2J\x1b[1;33mtext\x1b[3;3H\x1b[u*");
  EXPECT_EQ(console.CharAt(40, 8), '*');
  // Restoring brings back the cursor alone: the star has the 0x0E set by ESC[1;33m after the save.
  EXPECT_EQ(console.AttributeAt(40, 8), 0x0E);
  // A later save overwrites the first.
  Render("\x1b[2;2H\x1b[s\x1b[9;9H\x1b[u");
  EXPECT_EQ(console.CursorColumn(), 2);
  EXPECT_EQ(console.CursorRow(), 2);
}

// The line feed in row 25 moves the old bottom row up to row 24 with its 0x07, and only the row
// that comes in gets the blue background, 0x17.
TEST_F(RendererTest, ScrollingFillsTheNewRowInTheCurrentAttribute) {
  Render("\x1b[44m\x1b[25;1H\n");
  EXPECT_EQ(console.AttributeAt(1, 25), 0x17);
  EXPECT_EQ(console.AttributeAt(1, 24), 0x07);
}

// Input for the block path: rendered byte by byte on one console and as the blocks between the
// cut offsets on another, both starting from the same cursor.
struct BlockCase {
  const char* name;
  int startColumn;
  int startRow;
  std::string input;
  // Offsets into the input, in rising order and no larger than its size, as block lengths are
  // unsigned differences. Without cuts the whole input is one block.
  std::vector<size_t> cuts = {};
};

// A console and renderer started at a cursor position, as each block case needs two.
struct Playback {
  Playback(int column, int row) {
    console.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
  }
  ScriptedHost host;
  Console console{host};
  // Refers to the console in the same object, so both must live and stay together.
  AnsiRenderer renderer{console};
};

// The pointer is valid only while the string lives unchanged, so callers pass a named string and
// not a temporary.
const uint8_t* BytesOf(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// Expects the block path to leave everything as the byte path does: cells and the memory behind
// them, cursor, attribute, mode, parameter text and saved position.
void ExpectBlocksRenderAsBytes(const BlockCase& c) {
  SCOPED_TRACE(c.name);
  Playback bytes(c.startColumn, c.startRow);
  Playback blocks(c.startColumn, c.startRow);
  // This result is the expectation, so a mistake shared by both paths would go unnoticed here; the
  // tables above are there to catch it.
  for (char b : c.input) bytes.renderer.RenderByte(static_cast<uint8_t>(b));
  size_t from = 0;
  std::vector<size_t> cuts = c.cuts;
  // Makes the rest after the last cut a block of its own: cuts {3} on 20 bytes give blocks of 3
  // and 17.
  cuts.push_back(c.input.size());
  for (size_t cut : cuts) {
    blocks.renderer.RenderBlock(BytesOf(c.input) + from, cut - from);
    from = cut;
  }
  // Comparing the whole cell memory also finds a stray write far from the cursor, which a list of
  // chosen cells would miss.
  CellMemory expected;
  CellMemory actual;
  bytes.console.CopyCellsTo(expected);
  blocks.console.CopyCellsTo(actual);
  EXPECT_TRUE(actual == expected);
  EXPECT_EQ(blocks.console.Cursor(), bytes.console.Cursor());
  EXPECT_EQ(blocks.console.CurrentAttribute(), bytes.console.CurrentAttribute());
  // Some inputs end inside a sequence, so the mode may be other than text and the parameters
  // collected so far must agree too.
  EXPECT_EQ(blocks.renderer.CurrentMode(), bytes.renderer.CurrentMode());
  EXPECT_EQ(blocks.renderer.ParameterText(), bytes.renderer.ParameterText());
  EXPECT_EQ(blocks.renderer.SavedPosition(), bytes.renderer.SavedPosition());
  EXPECT_EQ(blocks.host.bells, bytes.host.bells);
}

// Text after a sequence, long enough that the block path runs the sequence straight from the
// block rather than byte by byte near its end.
const std::string kTail = "0123456789abcdef";

// The mode and the collected parameters must carry over from block to block: in the first case the
// block is "ab" and the ESC, and the next one starts with "[". In the last case 258 zeros have
// come by the cut at 260, so the text is full, the "5;7" is lost and "H" goes home.
TEST(RendererBlocks, BlocksMayEndAnywhereInASequence) {
  const BlockCase cases[] = {
      {"block ends after ESC", 1, 1, "ab\x1b[1;33mcd" + kTail, {3}},
      {"block ends after ESC [", 1, 1, "ab\x1b[5;10Hx" + kTail, {4}},
      {"block ends inside the parameters", 1, 1, "\x1b[1;3" + std::string("3mx") + kTail, {5}},
      {"block ends after a ;", 1, 1, "\x1b[12;" + std::string("40H*") + kTail, {5}},
      {"block ends right before the final", 3, 3, "\x1b[2" + std::string("Aup") + kTail, {4}},
      {"ESC ending one block drops the next block's first byte",
       1,
       1,
       "x\x1b" + std::string("Ay"),
       {2}},
      {"ESC ESC across blocks", 1, 1, "\x1b\x1b[5Cz" + kTail, {1}},
      {"every block one byte",
       1,
       1,
       "a\x1b[1;31mb\x1b[3;4Hc\x1b[s\x1b[u\x1b[2Dd" + kTail,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
      {"parameter text over 255 bytes across blocks",
       1,
       1,
       "\x1b[" + std::string(300, '0') + "5;7H" + kTail,
       {100, 260}},
  };
  for (const BlockCase& c : cases) ExpectBlocksRenderAsBytes(c);
}

// Puts the corner at the start, in the middle and at the end of a run, since text put at once must
// still leave the cursor in column 81, lose one byte and scroll just as single bytes do.
TEST(RendererBlocks, TextRunsInTheBottomRow) {
  // Exactly one full row. Two of them from column 41 of row 24 put 40 characters there and 80 in
  // row 25, which leaves 40 and "tail" to go past the corner.
  const std::string row = std::string(79, 'a') + "z";
  const BlockCase cases[] = {
      {"a run reaching column 80 of row 25", 1, 25, row, {}},
      {"a run past column 80 of row 25 scrolls once", 1, 25, row + "qrs" + kTail, {}},
      {"a run over rows 24 and 25 and past the corner", 41, 24, row + row + "tail", {}},
      {"from column 79 of row 25", 79, 25, "xyz", {}},
      {"from column 80 of row 25", 80, 25, "xyz", {}},
      {"column 81 then a sequence", 80, 25, "x\x1b[Cy" + kTail, {}},
      {"cut at the corner", 1, 25, row + "qr", {79, 80}},
      {"a run wrapping at column 80 above row 25", 70, 3, row, {}},
      {"a long run over many rows", 5, 2, std::string(2000, 'w') + kTail, {1000}},
  };
  for (const BlockCase& c : cases) ExpectBlocksRenderAsBytes(c);
}

// The renderer keeps the commands of sequences it has seen, so repeats matter here: the second
// time, a stored command runs in place of parsing, and it must belong to exactly these bytes.
TEST(RendererBlocks, WholeSequencesRunAsTheByteParserRunsThem) {
  // The two long sequences that differ in length have 15 and 16 bytes after the ESC and share
  // their first and last 8. Only the stored length tells them apart, and mixing them up would
  // show: the empty parameter in the second resets the bright red, giving 0x97 instead of 0x9C. In
  // the colon case the colon is the final byte, so "44;5m" is drawn as text.
  const BlockCase cases[] = {
      {"reset", 1, 1, "\x1b[1;31ma\x1b[0mb" + kTail},
      {"bright white", 1, 1, "\x1b[1;37mc" + kTail},
      {"reverse keeps blink", 1, 1, "\x1b[5;34;42m\x1b[7mr" + kTail},
      {"empty and unknown m parameters", 1, 1, "\x1b[1;;5;99mx\x1b[m\x1b[;mx" + kTail},
      {"cursor position, save and restore", 1, 1, "\x1b[5;10Hx\x1b[s\x1b[22H\x1b[uy" + kTail},
      {"cursor moves", 40, 12, "\x1b[3C\x1b[2A\x1b[B\x1b[D\x1b[99C\x1b[0D" + kTail},
      {"longer than 8 bytes", 1, 1, "\x1b[0;1;33;44mx\x1b[012;0040Hy" + kTail},
      {"saturated parameters", 10, 10, "\x1b[65537A\x1b[99999999999;5H" + kTail},
      {"clears", 5, 5, "abc\x1b[44m\x1b[2Jd\x1b[3;1Hxyz\x1b[1;2H\x1b[K" + kTail},
      {"faulty sequences", 1, 1,
       "\x1b[?7h\x1b[1\x1b[0m\x1b[\r\n\x1b"
       "Az\x1b[5F" +
           kTail},
      {"controls, tab and form feed", 1, 1,
       "a\tb\x07"
       "c\bd\r\ne\x0c\x01\x1a" +
           kTail},
      {"a sequence seen again after another in its place", 1, 1,
       "\x1b[31mx\x1b[32my\x1b[31mz\x1b[0m" + kTail},
      {"9 to 16 bytes after the ESC, each seen twice", 1, 1,
       "\x1b[0;1;31;4mA\x1b[0;1;31;4mB\x1b[05;0010HC\x1b[05;0010HD\x1b[1;33;44;5;7mE"
       "\x1b[1;33;44;5;7mF\x1b[0000000000000012CG\x1b[0000000000000012CH" +
           kTail},
      {"long sequences alike in their first and last 8 bytes but not in length", 1, 1,
       "\x1b[0;1;31;2;44;5mx\x1b[0;1;31;;2;44;5my\x1b[0;1;31;2;44;5mz" + kTail},
      {"a long sequence with a colon or another final inside", 1, 1,
       "\x1b[0;1;31:44;5mx\x1b[12;34;5?7;8Hy" + kTail},
  };
  for (const BlockCase& c : cases) ExpectBlocksRenderAsBytes(c);
}

// Runs, controls and sequences across the places where the block path moves its window on (every
// 56 to 64 bytes) and where it copies the last bytes of a block (fewer than 64 left).
TEST(RendererBlocks, EventsAtTheEdgesOfWindowsAndBlocks) {
  // Each line is one byte longer than the last, so the CR LF pairs drift across the windows. The
  // line of 9 dashes has its CR at offset 63 and its LF at 64, so the cut at 64 falls between
  // them.
  std::string lines;
  for (int i = 0; i < 12; ++i) lines += std::string(static_cast<size_t>(i), '-') + "\r\n";
  // Each piece is 9 bytes, which shares no factor with 64, so sequences, text and line breaks meet
  // the edges in changing places. The 40 line breaks also run past row 25 and scroll.
  std::string packed;
  for (int i = 0; i < 40; ++i) packed += "\x1b[3" + std::to_string(i % 8) + "m" + "ab\r\n";
  const BlockCase cases[] = {
      {"CR LF pairs at every offset", 1, 1, lines + lines + kTail},
      {"CR LF split between blocks", 1, 1, lines, {2, 3, 7, 61, 62, 63, 64, 65}},
      {"a CR ending the block, its LF in the next", 1, 1, "ab\r\ncd\r\nef\r", {}},
      {"sequences, runs and line breaks packed", 1, 1, packed, {}},
      {"packed, in blocks of window-edge sizes", 1, 1, packed, {55, 56, 57, 63, 64, 65, 120, 200}},
      {"a long run then a sequence near the block end",
       1,
       1,
       std::string(70, 'r') + "\x1b[1;34mq\x1b[0;1;31;2;44;5m",
       {}},
      {"a sequence cut at the block end, fewer than 64 bytes before it", 1, 1, "abc\x1b[12;4", {}},
  };
  for (const BlockCase& c : cases) ExpectBlocksRenderAsBytes(c);
}

// The break must stop the block at the CR, after the sequence ahead of it has run but before the
// line break moves the cursor.
TEST(RendererBlocks, APendingBreakStopsTheBlockBeforeAControl) {
  ScriptedHost host;
  Console console(host);
  AnsiRenderer renderer(console);
  const std::string first = "ab";
  renderer.RenderBlock(BytesOf(first), first.size());
  // Raised only now, so that "ab" is already drawn and the cursor waits in column 3.
  host.Break();
  host.ReadEvent();
  const std::string input = "\x1b[1m\r\nx" + kTail;
  EXPECT_THROW(renderer.RenderBlock(BytesOf(input), input.size()), ProgramExit);
  // ESC[1m draws nothing and moves nothing, so the "^C" comes right after "ab".
  EXPECT_EQ(console.CharAt(3, 1), '^');
  EXPECT_EQ(console.CharAt(4, 1), 'C');
  // Still blank, so neither the line break nor the "x" after it got through.
  EXPECT_EQ(console.CharAt(1, 2), ' ');
}

// The same rule for a run of text: the cursor move ahead of it still takes effect, and that is why
// the "^C" stands at column 10 of row 5.
TEST(RendererBlocks, APendingBreakStopsTheBlockBeforeItsText) {
  ScriptedHost host;
  Console console(host);
  AnsiRenderer renderer(console);
  host.Break();
  host.ReadEvent();
  const std::string input = "\x1b[5;10Htext" + kTail;
  EXPECT_THROW(renderer.RenderBlock(BytesOf(input), input.size()), ProgramExit);
  EXPECT_EQ(console.CharAt(10, 5), '^');
  EXPECT_EQ(console.CharAt(11, 5), 'C');
  // Would hold the "x" of "text" had the run been put before the break was noticed; "^C" covers
  // only the first two of its columns.
  EXPECT_EQ(console.CharAt(12, 5), ' ');
}

}  // namespace
}  // namespace kb
