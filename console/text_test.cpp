/*
 * Checks number parsing, the centring of a line on a console with a scripted host, and the
 * conversions between UTF-8 and code page 437.
 */
#include "console/text.h"

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

TEST(TextToIntTest, Values) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Leading blanks are skipped, but a tab or anything after the digits gives 0. The limit applies
  // before the sign, so "-2147483648" gives 0 too. Hexadecimal may use all 32 bits, hence
  // $FFFFFFFF is -1, and leading zeros do not count towards them.
  for (const Case& c : {Case{" 7", 7},
                        {"+7", 7},
                        {"07", 7},
                        {"$A", 10},
                        {"$a", 10},
                        {"7x", 0},
                        {"", 0},
                        {"-", 0},
                        {"-3", -3},
                        {"7 ", 0},
                        {"  ", 0},
                        {"2147483647", 2147483647},
                        {"2147483648", 0},
                        {"-2147483648", 0},
                        {"-2147483647", -2147483647},
                        {"$FFFFFFFF", -1},
                        {"$7fffffff", 2147483647},
                        {"$000000010", 16},
                        {"$100000000", 0},
                        {"$", 0},
                        {"$G", 0},
                        {"-$A", -10},
                        {" -12", -12},
                        {"1 2", 0},
                        {"\t1", 0},
                        {"12", 12},
                        {"   ", 0},
                        {"12;5", 0},
                        {";5", 0},
                        {"21474836470", 0},
                        {"$1G", 0}}) {
    EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(CentredLineTest, StartColumnAndLineBreak) {
  ScriptedHost host;
  Console console(host);
  // Half the length is rounded down, so 10 and 11 both start at 41 - 5 = 36. The row is not
  // cleared between cases: the full line of 80 comes last, as its leftovers would fill the cell
  // left of a shorter text.
  for (auto [length, column] : {std::pair{10, 36}, {11, 36}, {0, 41}, {80, 1}}) {
    console.MoveCursor(1, 3);
    CentredLine(console, std::string(static_cast<size_t>(length), 'x'));
    if (length > 0) {
      EXPECT_EQ(console.CharAt(column, 3), 'x') << length;
      EXPECT_EQ(console.CharAt(column - 1, 3) == 'x', false);
    }
    EXPECT_EQ(console.CursorColumn(), 1);
  }
}

TEST(Cp437Test, Utf8ToCp437AndGlyphs) {
  EXPECT_EQ(Cp437FromUtf8("äöüßÄÖÜ■░"), "\x84\x94\x81\xE1\x8E\x99\x9A\xFE\xB0");
  EXPECT_EQ(Cp437FromUtf8("a€b"), "ab");  // no euro sign in code page 437
  // Control codes such as 1, 26 and 127 have pictures, while 0 and 255 show as blanks.
  EXPECT_EQ(Cp437Glyph(1), "☺");
  EXPECT_EQ(Cp437Glyph(26), "→");
  EXPECT_EQ(Cp437Glyph(127), "⌂");
  EXPECT_EQ(Cp437Glyph(0), " ");
  EXPECT_EQ(Cp437Glyph(255), " ");
  EXPECT_EQ(Cp437Glyph(0xB0), "░");
}

}  // namespace
}  // namespace kb
