#include "terminal/terminal_output.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "terminal/vt_screen_test_util.h"

namespace kb {
namespace {

using Cells = Screen;

ScreenView ViewOf(const Cells& cells, int column = 1, int row = 1) {
  return {cells, {row, column}};
}

Cells Blank(uint8_t attribute = 0x07) {
  Cells cells;
  cells.Fill(BlankCell(attribute));
  return cells;
}

void Put(Cells& cells, int column, int row, uint8_t character, uint8_t attribute) {
  cells.At(row, column) = Cell(character, attribute);
}

Cells RandomCells(std::mt19937& random) {
  Cells cells;
  for (kb::Cell& cell : cells.Cells())
    cell = kb::Cell(static_cast<uint8_t>(random()), static_cast<uint8_t>(random()));
  return cells;
}

TEST(TerminalOutputTest, SuccessiveUpdatesShowEveryCellExactly) {
  for (const bool trueColour : {false, true}) {
    for (const int width : {80, 100}) {
      SCOPED_TRACE(std::string(trueColour ? "24-bit" : "16 colours") + ", width " +
                   std::to_string(width));
      std::mt19937 random(width + trueColour);
      TerminalOutput output(trueColour);
      VtScreen terminal(width, 30);
      terminal.Write(output.Enter());
      Cells cells = Blank();
      terminal.Write(output.Repaint(ViewOf(cells)));
      ExpectShows(terminal, cells, trueColour);
      for (int round = 0; round < 40 && !HasFailure(); ++round) {
        if (round % 10 == 0) {
          cells = RandomCells(random);
        } else {
          // A few scattered cells, a run in one row, or a whole row in one attribute.
          const int changes = 1 + random() % 30;
          for (int k = 0; k < changes; ++k) {
            Put(cells, 1 + random() % 80, 1 + random() % 25, static_cast<uint8_t>(random()),
                static_cast<uint8_t>(random()));
          }
          const int row = 1 + random() % 25;
          const uint8_t attribute = static_cast<uint8_t>(random());
          for (int column = 1 + random() % 80; column <= 80; ++column)
            Put(cells, column, row, static_cast<uint8_t>(random() % 3 ? ' ' : random()), attribute);
        }
        const int column = 1 + random() % 81;
        const int row = 1 + random() % 25;
        terminal.Write(output.Update(ViewOf(cells, column, row)));
        ExpectShows(terminal, cells, trueColour);
        ExpectCursorAt(terminal, std::min(column, 80), row);
      }
    }
  }
}

TEST(TerminalOutputTest, NothingChangedSendsNothing) {
  TerminalOutput output(false);
  Cells cells = Blank();
  output.Repaint(ViewOf(cells, 5, 5));
  EXPECT_EQ(output.Update(ViewOf(cells, 5, 5)), "");
}

TEST(TerminalOutputTest, OneChangedCellAndAMovedCursorIsCheap) {
  // The picker's step: one cell of the read-out changes and the cursor moves one column.
  TerminalOutput output(false);
  Cells cells = Blank();
  for (int column = 1; column <= 80; ++column) Put(cells, column, 25, ' ', 0x70);
  VtScreen terminal;
  Put(cells, 75, 25, '2', 0x70);
  terminal.Write(output.Repaint(ViewOf(cells, 12, 5)));
  Put(cells, 75, 25, '3', 0x70);
  const std::string_view bytes = output.Update(ViewOf(cells, 13, 5));
  terminal.Write(bytes);
  ExpectShows(terminal, cells, false);
  ExpectCursorAt(terminal, 13, 5);
  // The least: "ESC [ 25;75 H" (8), the glyph (1), then "ESC [ 5;13 H" (7); the relative ways
  // ("ESC [ 20 B" or "ESC [ 20 A" and a column move) take 10 each. The goal is at most 20.
  EXPECT_LE(bytes.size(), 16u);
  EXPECT_LE(bytes.size(), 20u);
}

TEST(TerminalOutputTest, AdjacentCellsNeedNoMoveAndOneColourChange) {
  TerminalOutput output(false);
  Cells cells = Blank();
  VtScreen terminal;
  terminal.Write(output.Repaint(ViewOf(cells, 1, 1)));
  for (int column = 10; column <= 14; ++column) Put(cells, column, 3, 'A' + column - 10, 0x1E);
  const std::string_view bytes = output.Update(ViewOf(cells, 15, 3));
  terminal.Write(bytes);
  ExpectShows(terminal, cells, false);
  ExpectCursorAt(terminal, 15, 3);
  // The least: from (1,1) two line feeds and "ESC [ 9 C" (6), one colour change
  // "ESC [ 93;44 m" (8) and the five glyphs (5); the cursor then stands where it is to be.
  EXPECT_LE(bytes.size(), 19u);
}

TEST(TerminalOutputTest, ColourChangesSendOnlyWhatChanged) {
  struct Case {
    uint8_t from;
    uint8_t to;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, 0x0F, "\x1b[97m"},    {0x07, 0x17, "\x1b[44m"}, {0x07, 0x87, "\x1b[5m"},
      {0x87, 0x07, "\x1b[25m"},    {0x07, 0x06, "\x1b[33m"}, {0x07, 0xCE, "\x1b[93;41;5m"},
      {0x70, 0x4F, "\x1b[97;41m"},
  };
  for (const Case& c : cases) {
    TerminalOutput output(false);
    Cells cells = Blank(c.from);
    output.Repaint(ViewOf(cells, 2, 1));
    Put(cells, 2, 1, 'y', c.to);
    EXPECT_EQ(output.Update(ViewOf(cells, 3, 1)), std::string(c.sgr) + "y") << int{c.to};
  }
}

TEST(TerminalOutputTest, TrueColourSendsTheVgaPalette) {
  TerminalOutput output(true);
  Cells cells = Blank();
  output.Repaint(ViewOf(cells, 2, 1));
  Put(cells, 2, 1, 'b', 0x16);  // brown on blue
  Put(cells, 3, 1, 'g', 0x18);  // dark grey on blue
  EXPECT_EQ(output.Update(ViewOf(cells, 4, 1)),
            "\x1b[38;2;170;85;0;48;2;0;0;170mb\x1b[38;2;85;85;85mg");
}

TEST(TerminalOutputTest, WantsTrueColour) {
  EXPECT_TRUE(TerminalOutput::WantsTrueColour("truecolor"));
  EXPECT_TRUE(TerminalOutput::WantsTrueColour("24bit"));
  EXPECT_FALSE(TerminalOutput::WantsTrueColour(nullptr));
  EXPECT_FALSE(TerminalOutput::WantsTrueColour(""));
  EXPECT_FALSE(TerminalOutput::WantsTrueColour("yes"));
}

TEST(TerminalOutputTest, CursorInColumn81IsShownInColumn80) {
  TerminalOutput output(false);
  VtScreen terminal;
  Cells cells = Blank();
  Put(cells, 80, 25, 'Z', 0x07);
  terminal.Write(output.Repaint(ViewOf(cells, 81, 25)));
  ExpectCursorAt(terminal, 80, 25);
  ExpectShows(terminal, cells, false);
}

// Expects the bytes to hold no control byte but ESC starting a CSI with plain parameters, CR
// and LF, and no C1 code point.
void ExpectOnlyOwnControls(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b == 0x1B) {
      ASSERT_LT(i + 1, bytes.size());
      ASSERT_EQ(bytes[i + 1], '[') << "at " << i;
      size_t k = i + 2;
      while (k < bytes.size() &&
             ((bytes[k] >= '0' && bytes[k] <= '9') || bytes[k] == ';' || bytes[k] == '?'))
        ++k;
      ASSERT_LT(k, bytes.size());
      EXPECT_NE(std::string_view("HGABCDJmhl").find(bytes[k]), std::string_view::npos)
          << "final " << bytes[k] << " at " << i;
      i = k;
    } else {
      EXPECT_TRUE(b >= 0x20 || b == '\r' || b == '\n') << "byte " << int{b} << " at " << i;
      EXPECT_NE(b, 0x7F) << "at " << i;
      if (b == 0xC2 && i + 1 < bytes.size()) {
        const auto next = static_cast<uint8_t>(bytes[i + 1]);
        EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << "C1 code point at " << i;
      }
    }
  }
}

TEST(TerminalOutputTest, EveryByteShowsItsGlyphAndNoneReachesTheTerminalRaw) {
  TerminalOutput output(false);
  VtScreen terminal;
  terminal.Write(output.Enter());
  Cells cells = Blank();
  for (int b = 0; b < 256; ++b) Put(cells, 1 + b % 80, 1 + b / 80, static_cast<uint8_t>(b), 0x07);
  const std::string_view bytes = output.Repaint(ViewOf(cells, 1, 10));
  ExpectOnlyOwnControls(bytes);
  terminal.Write(bytes);
  ExpectShows(terminal, cells, false);
  EXPECT_EQ(terminal.Cell(2, 1).chars[0], 0x263Au);   // 1 is a smiling face
  EXPECT_EQ(terminal.Cell(28, 1).chars[0], 0x2190u);  // 27 is an arrow
  EXPECT_EQ(terminal.Cell(48, 2).chars[0], 0x2302u);  // 127 is a house
}

TEST(TerminalOutputTest, LeavePrintsTheLastScreenOnTheNormalScreen) {
  TerminalOutput output(false);
  VtScreen terminal;
  terminal.Write("$ prog\r\n");
  terminal.Write(output.Enter());
  Cells cells = Blank();
  const std::string line = Cp437FromUtf8("Kulissenbau mit Ctrl-Break abgebrochen.");
  for (size_t k = 0; k < line.size(); ++k)
    Put(cells, 1 + static_cast<int>(k), 1, static_cast<uint8_t>(line[k]), 0x07);
  Put(cells, 5, 3, 'X', 0x1F);
  terminal.Write(output.Repaint(ViewOf(cells, 1, 2)));
  const std::string_view bytes = output.Leave(ViewOf(cells, 1, 2));
  ExpectOnlyOwnControls(bytes);
  terminal.Write(bytes);
  // Row 1 keeps the shell's line; the screen follows from row 2, up to row 3 (its last text).
  EXPECT_EQ(terminal.Cell(1, 1).chars[0], uint32_t{'$'});
  for (size_t k = 0; k < line.size(); ++k)
    EXPECT_EQ(terminal.Cell(1 + static_cast<int>(k), 2).chars[0], uint32_t(line[k]));
  const VTermScreenCell x = terminal.Cell(5, 4);
  EXPECT_EQ(x.chars[0], uint32_t{'X'});
  ExpectColour(x.fg, 15, true, false, "X");
  ExpectColour(x.bg, 1, false, false, "X");
  ExpectCursorAt(terminal, 1, 5);
  // The colours are reset behind the screen.
  terminal.Write("z");
  const VTermScreenCell z = terminal.Cell(1, 5);
  EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&z.bg));
}

TEST(TerminalOutputTest, LeaveOfABlankScreenPrintsNothing) {
  TerminalOutput output(false);
  Cells cells = Blank();
  EXPECT_EQ(output.Leave(ViewOf(cells)), "\x1b[0m\x1b[?25h\x1b[?1049l");
}

TEST(TerminalOutputTest, ForgetMakesTheNextUpdateDrawEverything) {
  TerminalOutput output(false);
  VtScreen terminal;
  Cells cells = Blank(0x1E);
  Put(cells, 40, 12, 'Q', 0x4F);
  terminal.Write(output.Repaint(ViewOf(cells)));
  terminal.Write(output.SizeNotice(70, 20));
  output.Forget();
  terminal.Write(output.Update(ViewOf(cells, 3, 4)));
  ExpectShows(terminal, cells, false);
  ExpectCursorAt(terminal, 3, 4);
}

TEST(TerminalOutputTest, SizeNoticeSaysHowLargeTheWindowMustBe) {
  TerminalOutput output(false);
  const std::string_view notice = output.SizeNotice(70, 20);
  EXPECT_NE(notice.find("Bitte das Fenster auf mindestens 80\xc3\x97"
                        "25 Zeichen "
                        "vergr\xc3\xb6\xc3\x9f"
                        "ern (jetzt 70\xc3\x97"
                        "20)."),
            std::string_view::npos);
}

TEST(TerminalOutputTest, FullRepaintCostsLittleMoreThanTheGlyphs) {
  TerminalOutput output(false);
  Cells cells = Blank();
  const size_t bytes = output.Repaint(ViewOf(cells)).size();
  // 2000 blanks, one colour, a line break per row and the cursor home.
  EXPECT_LE(bytes, 2000u + 64u + 24u * 2u);
}

}  // namespace
}  // namespace kb
