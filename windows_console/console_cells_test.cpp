#include "windows_console/console_cells.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(ShownCellTest, GlyphsAsTheirUnicodeCharactersAndTheDosAttributeWithoutBlink) {
  const struct {
    Cell cell;
    ConsoleCell shown;
  } cases[] = {
      {Cell('A', 0x1E), {u'A', 0x1E}},        // yellow on blue
      {Cell(0x84, 0x07), {u'\u00e4', 0x07}},  // ä
      {Cell(0xC9, 0x4F), {u'\u2554', 0x4F}},  // ╔ white on red
      {Cell(0xDB, 0x0C), {u'\u2588', 0x0C}},  // █
      {Cell(0x01, 0x07), {u'\u263a', 0x07}},  // control bytes as their symbols
      {Cell(0x1A, 0x07), {u'\u2192', 0x07}},  // 26 is →
      {Cell(0x7F, 0x07), {u'\u2302', 0x07}},  // ⌂
      {Cell(0x00, 0x70), {u' ', 0x70}},       // byte 0 as a blank
      {Cell(0xFF, 0x07), {u'\u00a0', 0x07}},  // 255 as the no-break space
      {Cell('*', 0x8E), {u'*', 0x0E}},        // blinking yellow: its visible phase
      {Cell('*', 0xF1), {u'*', 0x71}},        // blink on grey: the background stays grey
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShownCell(c.cell), c.shown) << int(c.cell.Glyph()) << " " << int(c.cell.Attribute());
}

TEST(ChangedSpansTest, OneSpanPerChangedRowFromItsFirstToItsLastChange) {
  Screen shown;
  Screen next;
  std::array<ChangedSpan, kRows> spans;
  EXPECT_EQ(ChangedSpans(shown, next, spans), 0);

  next.At(3, 10) = Cell('x', 0x07);
  next.At(3, 12) = Cell('y', 0x07);
  next.At(1, 80) = Cell(' ', 0x17);  // only the attribute changed
  next.At(25, 1) = Cell('z', 0x07);
  next.At(25, 80) = Cell('z', 0x07);
  ASSERT_EQ(ChangedSpans(shown, next, spans), 3);
  EXPECT_EQ(spans[0], (ChangedSpan{1, 80, 80}));
  EXPECT_EQ(spans[1], (ChangedSpan{3, 10, 12}));
  EXPECT_EQ(spans[2], (ChangedSpan{25, 1, 80}));
}

TEST(RowsInUseTest, UpToTheLastRowWithAGlyphOrABackground) {
  Screen screen;
  EXPECT_EQ(RowsInUse(screen), 0);
  screen.At(2, 5) = Cell('H', 0x07);
  EXPECT_EQ(RowsInUse(screen), 2);
  screen.At(9, 1) = Cell(0, 0x0F);  // byte 0 on black shows nothing
  screen.At(8, 1) = Cell(255, 0x0F);
  EXPECT_EQ(RowsInUse(screen), 2);
  screen.At(7, 80) = Cell(' ', 0x10);  // a blue blank shows
  EXPECT_EQ(RowsInUse(screen), 7);
}

}  // namespace
}  // namespace kb
