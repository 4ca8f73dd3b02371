/*
 * Runs the painter on a Console over a scripted host. The fixture covers the screen with a known
 * background, a test paints over part of it, and the rows are read back as characters and
 * attributes. Cells still showing the background were not painted, so a missing cell and a surplus
 * one both fail.
 */
#include "widgets/painter.h"

#include <gtest/gtest.h>

#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using test::PaddedRow;
using test::RowAttributes;
using test::RowChars;

class PainterTest : public ::testing::Test {
 protected:
  // Fills every row with "#" in an attribute of its own, so that each painted cell shows.
  PainterTest() {
    for (int row = 1; row <= kRows; ++row) test::FillRow(console, row, 0x20);
    // MoveCursor takes the column first and Position the row first, so this is the Position{6, 5}
    // expected below.
    console.MoveCursor(5, 6);
    console.SetAttribute(0x2C);
  }
  // The cursor and the attribute are as the fixture left them: painting uses neither.
  void ExpectCursorAndAttributeKept() {
    EXPECT_EQ(console.Cursor(), (Position{6, 5}));
    EXPECT_EQ(console.CurrentAttribute(), 0x2C);
  }

  ScriptedHost host;
  Console console{host};
  Painter painter{console};
};

TEST_F(PainterTest, PutTextIsCutAfterTheLastColumnAndReturnsTheColumnAfterIt) {
  struct Case {
    int column;
    int lastColumn;
    const char* row;
    int next;
  };
  const Case cases[] = {
      {1, kColumns, "abcdef", 7},
      {77, kColumns, "abcd", 81},
      {3, 5, "abc", 6},
      {3, 2, "", 3},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // Every case paints a row of its own, where the background is still whole.
    ++row;
    EXPECT_EQ(painter.PutText({row, c.column}, "abcdef", 0x1F, c.lastColumn), c.next);
    const std::string painted = c.row;
    const size_t before = static_cast<size_t>(c.column - 1);
    // For column 77, before is 76 and after is 80 - 76 - 4 = 0; the returned 81 is one past the
    // screen.
    const size_t after = kColumns - before - painted.size();
    EXPECT_EQ(RowChars(console, row), std::string(before, '#') + painted + std::string(after, '#'));
    EXPECT_EQ(RowAttributes(console, row), std::string(before, '\x20') +
                                               std::string(painted.size(), '\x1F') +
                                               std::string(after, '\x20'));
  }
  ExpectCursorAndAttributeKept();
}

TEST_F(PainterTest, PositionsOutsideTheScreenAreLeftAlone) {
  CellMemory before;
  // Comparing the whole cell memory also catches a write that lands in some other cell instead of
  // being dropped.
  console.CopyCellsTo(before);
  for (const Position at : {Position{0, 1}, Position{1, 0}, Position{kRows + 1, 1},
                            Position{1, kColumns + 1}, Position{-3, -3}})
    painter.Put(at, 'X', 0x4F);
  painter.PutText({kRows + 1, 1}, "XYZ", 0x4F);
  painter.Fill({kRows + 1, 1, kRows + 3, kColumns}, 0x4F);
  CellMemory after;
  console.CopyCellsTo(after);
  EXPECT_TRUE(after == before);
  ExpectCursorAndAttributeKept();
}

TEST_F(PainterTest, FillCoversTheRectangleOnlyAndStopsAtTheEdges) {
  // Columns 81 to 83 are off the screen, so three stars show per row; row 4 below would reveal a
  // spill from the end of row 3.
  painter.Fill({2, 78, 3, 83}, 0x4F, '*');
  for (int row : {2, 3}) {
    EXPECT_EQ(RowChars(console, row, 76, kColumns), "##***");
    EXPECT_EQ(RowAttributes(console, row, 76, kColumns), "\x20\x20\x4F\x4F\x4F");
  }
  EXPECT_EQ(RowChars(console, 1), std::string(kColumns, '#'));
  EXPECT_EQ(RowChars(console, 4), std::string(kColumns, '#'));
  // The top is below the bottom, so the row loop never runs; row 8 lies between them and would
  // show a fill that swapped the two.
  painter.Fill({9, 5, 7, 9}, 0x4F, '*');
  EXPECT_EQ(RowChars(console, 8), std::string(kColumns, '#'));
}

TEST_F(PainterTest, PaintRowFillsTheWholeRowAndPutsTheTextFromItsColumn) {
  painter.PaintRow(kMenuRow, "Status", 0x70, 3);
  EXPECT_EQ(RowChars(console, kMenuRow), PaddedRow("  Status"));
  EXPECT_EQ(RowAttributes(console, kMenuRow), std::string(kColumns, '\x70'));
  EXPECT_EQ(RowChars(console, kMenuRow - 1), std::string(kColumns, '#'));
  // Five characters too many: they must be cut at column 80 and not run on into row 2.
  painter.PaintRow(1, std::string(kColumns + 5, 'x'), 0x1F);
  EXPECT_EQ(RowChars(console, 1), std::string(kColumns, 'x'));
  EXPECT_EQ(RowChars(console, 2), std::string(kColumns, '#'));
  ExpectCursorAndAttributeKept();
}

}  // namespace
}  // namespace kb
