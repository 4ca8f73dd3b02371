#include "terminal/terminal_output.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "testing/vt_screen.h"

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

constexpr DrawingOrder kOrders[] = {DrawingOrder::kCheaper, DrawingOrder::kReading,
                                    DrawingOrder::kByColour};

const char* NameOf(DrawingOrder order) {
  switch (order) {
    case DrawingOrder::kCheaper:
      return "cheaper";
    case DrawingOrder::kReading:
      return "reading order";
    case DrawingOrder::kByColour:
      return "by colour";
  }
  return "";
}

// An attribute out of a few, or now and then any, so that colours both repeat and interleave.
uint8_t RandomAttribute(std::mt19937& random, const std::array<uint8_t, 5>& palette) {
  return random() % 8 == 0 ? static_cast<uint8_t>(random()) : palette[random() % palette.size()];
}

// Changes cells as the program's screens do: now and then only a few cells of a row in two
// attributes, else a window whose border has another attribute than its inside, scattered
// cells, and a run to the row's end (column 80) or to the last cell.
void ChangeRandomly(Cells& cells, std::mt19937& random, const std::array<uint8_t, 5>& palette) {
  if (random() % 3 == 0) {
    const int row = 1 + random() % 25;
    const int left = 1 + random() % 75;
    const uint8_t attributes[2] = {RandomAttribute(random, palette),
                                   RandomAttribute(random, palette)};
    for (int column = left; column < left + 5; ++column)
      if (random() % 4 != 0)
        Put(cells, column, row, static_cast<uint8_t>('a' + random() % 26),
            attributes[random() % 2]);
    return;
  }
  const int top = 1 + random() % 20;
  const int left = 1 + random() % 70;
  const int bottom = std::min(25, top + 1 + static_cast<int>(random() % 8));
  const int right = std::min(80, left + 1 + static_cast<int>(random() % 30));
  const uint8_t border = RandomAttribute(random, palette);
  const uint8_t inside = RandomAttribute(random, palette);
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) {
      const bool edge = row == top || row == bottom || column == left || column == right;
      Put(cells, column, row, static_cast<uint8_t>(edge ? 0xB1 : 'a' + random() % 26),
          edge ? border : inside);
    }
  const int scattered = random() % 40;
  for (int k = 0; k < scattered; ++k)
    Put(cells, 1 + random() % 80, 1 + random() % 25, static_cast<uint8_t>(random()),
        RandomAttribute(random, palette));
  const int row = random() % 2 ? 25 : 1 + random() % 25;
  for (int column = 1 + random() % 80; column <= 80; ++column)
    Put(cells, column, row, static_cast<uint8_t>(random()), RandomAttribute(random, palette));
}

std::array<uint8_t, 5> RandomPalette(std::mt19937& random) {
  std::array<uint8_t, 5> palette;
  for (uint8_t& attribute : palette) attribute = static_cast<uint8_t>(random());
  return palette;
}

TEST(TerminalOutputTest, EveryDrawingOrderShowsTheTargetExactly) {
  // The same random series of screens through each order: after every update the terminal (80
  // or 100 columns wide) shows exactly the screen, with the cursor in place, so the state kept
  // for the next one is right.
  for (const bool trueColour : {false, true}) {
    for (const DrawingOrder order : kOrders) {
      for (int seed = 0; seed < 20 && !HasFailure(); ++seed) {
        SCOPED_TRACE(std::string(trueColour ? "24-bit" : "16 colours") + ", " + NameOf(order) +
                     ", seed " + std::to_string(seed));
        const int width = seed % 2 == 0 ? 80 : 100;
        std::mt19937 random(static_cast<unsigned>(seed));
        const std::array<uint8_t, 5> palette = RandomPalette(random);
        TerminalOutput output(trueColour, order);
        VtScreen terminal(width, 25);
        terminal.Write(output.Enter());
        Cells cells;
        for (Cell& cell : cells.Cells())
          cell = Cell(static_cast<uint8_t>(random()), RandomAttribute(random, palette));
        terminal.Write(output.Repaint(ViewOf(cells, 1 + random() % 81, 1 + random() % 25)));
        ExpectShows(terminal, cells, trueColour);
        for (int round = 0; round < 6 && !HasFailure(); ++round) {
          ChangeRandomly(cells, random, palette);
          const int column = 1 + random() % 81;
          const int row = 1 + random() % 25;
          terminal.Write(output.Update(ViewOf(cells, column, row)));
          ExpectShows(terminal, cells, trueColour);
          ExpectCursorAt(terminal, std::min(column, 80), row);
        }
      }
    }
  }
}

// The attribute the terminal is left with after drawing the changed cells in reading order
// (the last one's) or by colour (the one first appearing last, the present one drawn first).
uint8_t LastAttribute(const Cells& from, const Cells& to, uint8_t present, bool byColour) {
  uint8_t last = present;
  std::array<bool, 256> seen{};
  seen[present] = true;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const Cell cell = to.At(row, column);
      if (cell == from.At(row, column)) continue;
      if (!byColour || !seen[cell.Attribute()]) last = cell.Attribute();
      seen[cell.Attribute()] = true;
    }
  return last;
}

// The bytes of one update from `before` to `after` in each order (cheaper, reading, by colour)
// from the same state: after the repaint a one-cell update (the top left cell becomes an "x",
// in `after` too) leaves every order with the same attribute. Each order's bytes are replayed:
// the terminal shows `after` and the cursor stands in place. Then the cell under the cursor is
// drawn in the attribute the order not written would have left, which the output must not take
// as set, and from where the output takes the cursor to be.
std::array<std::string, 3> UpdateInEachOrder(const Cells& before, const Cells& after,
                                             Position cursor, bool trueColour) {
  std::array<std::string, 3> bytes;
  Cells settled = before;
  Put(settled, 1, 1, 'x', 0x07);
  Cells target = after;
  Put(target, 1, 1, 'x', 0x07);
  for (size_t k = 0; k < bytes.size(); ++k) {
    TerminalOutput output(trueColour, kOrders[k]);
    output.Repaint(ViewOf(before, 1, 1));
    output.Update(ViewOf(settled, 1, 1));
    bytes[k] = output.Update(ViewOf(target, cursor.column, cursor.row));
  }
  const bool groupedWritten = bytes[0] != bytes[1];
  Cells next = target;
  const uint8_t other = LastAttribute(settled, target, 0x07, !groupedWritten);
  const int column = std::min(cursor.column, 80);
  Put(next, column, cursor.row, next.At(cursor.row, column).Glyph() == '#' ? '@' : '#', other);
  for (size_t k = 0; k < bytes.size(); ++k) {
    SCOPED_TRACE(NameOf(kOrders[k]));
    TerminalOutput output(trueColour, kOrders[k]);
    VtScreen terminal;
    terminal.Write(output.Repaint(ViewOf(before, 1, 1)));
    terminal.Write(output.Update(ViewOf(settled, 1, 1)));
    terminal.Write(output.Update(ViewOf(target, cursor.column, cursor.row)));
    ExpectShows(terminal, target, trueColour);
    ExpectCursorAt(terminal, std::min(cursor.column, 80), cursor.row);
    terminal.Write(output.Update(ViewOf(next, cursor.column, cursor.row)));
    ExpectShows(terminal, next, trueColour);
    ExpectCursorAt(terminal, column, cursor.row);
  }
  return bytes;
}

TEST(TerminalOutputTest, TheCheaperOrderWritesTheShorterOfBoth) {
  int groupedWins = 0;
  int readingWins = 0;
  for (const bool trueColour : {false, true}) {
    for (int seed = 0; seed < 40; ++seed) {
      SCOPED_TRACE(std::string(trueColour ? "24-bit" : "16 colours") + ", seed " +
                   std::to_string(seed));
      std::mt19937 random(static_cast<unsigned>(1000 + seed));
      const std::array<uint8_t, 5> palette = RandomPalette(random);
      Cells before;
      for (Cell& cell : before.Cells())
        cell = Cell(static_cast<uint8_t>(random()), RandomAttribute(random, palette));
      Cells after = before;
      ChangeRandomly(after, random, palette);
      const Position cursor{1 + static_cast<int>(random() % 25),
                            1 + static_cast<int>(random() % 81)};
      const auto [cheaper, reading, byColour] =
          UpdateInEachOrder(before, after, cursor, trueColour);
      EXPECT_EQ(cheaper, byColour.size() < reading.size() ? byColour : reading);
      (byColour.size() < reading.size() ? groupedWins : readingWins) += 1;
    }
  }
  // The random screens try both.
  EXPECT_GT(groupedWins, 0);
  EXPECT_GT(readingWins, 0);
}

TEST(TerminalOutputTest, GroupingWinsWhereColoursAlternateAlongTheRowsAndLosesOnShortJumps) {
  // A window (rows 5-11, columns 10-37) with a border in other colours than its inside, or a run
  // in row 3 from column 10 in two colours that differ only in the foreground (A and B; a cell
  // marked _ stays).
  struct Case {
    const char* what;
    bool trueColour;
    const char* run;  // nullptr: the window
    bool groupingWins;
    bool tie;  // both orders take as many bytes: reading order is kept
  };
  const Case cases[] = {
      {"a window with an inverted border, 24 bits", true, nullptr, true, false},
      {"a window with an inverted border, 16 colours", false, nullptr, true, false},
      {"one cell of another colour between two", false, "ABA", false, false},
      {"two colours taking turns over four cells", false, "ABAB", false, true},
      {"two colours taking turns over five cells", false, "ABABA", false, false},
      {"two colours taking turns around an unchanged cell", false, "A_BA", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Cells before = Blank();
    Cells after = before;
    Position cursor{12, 40};
    if (c.run == nullptr) {
      for (int row = 5; row <= 11; ++row)
        for (int column = 10; column <= 37; ++column) {
          const bool edge = row == 5 || row == 11 || column == 10 || column == 37;
          Put(after, column, row, edge ? 0xB1 : 'a' + column % 26, edge ? 0x71 : 0x1E);
        }
    } else {
      const std::string_view run(c.run);
      for (size_t k = 0; k < run.size(); ++k)
        if (run[k] != '_')
          Put(after, 10 + static_cast<int>(k), 3, 'a' + k, run[k] == 'A' ? 0x1E : 0x1F);
      cursor = {3, 10 + static_cast<int>(run.size())};
    }
    const auto [cheaper, reading, byColour] =
        UpdateInEachOrder(before, after, cursor, c.trueColour);
    const std::string& winner = c.groupingWins ? byColour : reading;
    const std::string& loser = c.groupingWins ? reading : byColour;
    EXPECT_EQ(winner.size() == loser.size(), c.tie);
    EXPECT_LE(winner.size(), loser.size());
    EXPECT_EQ(cheaper, winner);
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

TEST(TerminalOutputTest, NoTrueColourInGnuScreen) {
  struct Case {
    const char* term;
    const char* colorterm;
    const char* sty;
    const char* tmux;
    bool trueColour;
  };
  const Case cases[] = {
      {"xterm-256color", "truecolor", nullptr, nullptr, true},
      {"xterm-256color", "24bit", "1234.pts-0.host", nullptr, true},  // STY alone: not screen
      {"xterm-256color", nullptr, nullptr, nullptr, false},
      {nullptr, "truecolor", nullptr, nullptr, true},
      {"screen", "truecolor", "1234.pts-0.host", nullptr, false},
      {"screen.xterm-256color", "truecolor", "1234.pts-0.host", nullptr, false},
      {"screen-256color", "24bit", "1234.pts-0.host", "", false},
      {"screen", "truecolor", nullptr, nullptr, false},  // STY lost over ssh
      {"screen", "truecolor", "", nullptr, false},
      {"screen", "truecolor", nullptr, "/tmp/tmux-1000/default,1,0", true},
      {"screen-256color", "truecolor", nullptr, "/tmp/tmux-1000/default,1,0", true},
      {"screen", "truecolor", "1234.pts-0.host", "/tmp/tmux-1000/default,1,0", false},
      {"screen", nullptr, nullptr, "/tmp/tmux-1000/default,1,0", false},
      {"tmux-256color", "truecolor", nullptr, "/tmp/tmux-1000/default,1,0", true},
      {"tmux-256color", "truecolor", "1234.pts-0.host", "/tmp/tmux-1000/default,1,0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term ? c.term : "(unset)") + " " +
                 (c.colorterm ? c.colorterm : "(unset)") + " STY " + (c.sty ? c.sty : "(unset)") +
                 " TMUX " + (c.tmux ? c.tmux : "(unset)"));
    EXPECT_EQ(TerminalOutput::WantsTrueColour({c.term, c.colorterm, c.sty, c.tmux}), c.trueColour);
  }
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
      EXPECT_NE(std::string_view("HGABCDJmhlX").find(bytes[k]), std::string_view::npos)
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
  const std::string_view notice = output.SizeNotice(79, 20);
  EXPECT_NE(notice.find("Bitte das Fenster auf mindestens 80\xc3\x97"
                        "25 Zeichen "
                        "vergr\xc3\xb6\xc3\x9f"
                        "ern (jetzt 79\xc3\x97"
                        "20)."),
            std::string_view::npos);
}

TEST(TerminalOutputTest, SizeNoticeWrapsAtTheBlanksInEveryWidth) {
  // Latin-1, as the code points read back from the terminal are.
  const std::string words =
      "Bitte das Fenster auf mindestens 80\xd7"
      "25 Zeichen vergr\xf6\xdf"
      "ern (jetzt ";
  for (int width = 20; width <= 79; ++width) {
    SCOPED_TRACE("width " + std::to_string(width));
    TerminalOutput output(false);
    VtScreen terminal(width, 24);
    terminal.Write(output.SizeNotice(width, 24));
    // The lines read back, joined by blanks, give the whole text: no word was cut.
    std::string text;
    for (int row = 1; row <= 24; ++row) {
      std::string line;
      for (int column = 1; column <= width; ++column) {
        const uint32_t c = terminal.Cell(column, row).chars[0];
        line += c == 0 ? ' ' : static_cast<char>(c);
      }
      line.erase(line.find_last_not_of(' ') + 1);
      if (line.empty()) continue;
      EXPECT_NE(line.back(), ' ');
      text += (text.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(text, words + std::to_string(width) + "\xd7" + "24).");
  }
}

TEST(TerminalOutputTest, RunsOfBlanksAreErasedWhereThatIsShorter) {
  struct Case {
    const char* name;
    int from, count;    // the run of blanks in row 5
    uint8_t attribute;  // its attribute
    bool erases;        // whether the output may use ECH at all
    const char* erase;  // the ECH expected, or nullptr for none
  };
  const Case cases[] = {
      {"a long run in colour", 10, 30, 0x4E, true, "\x1b[30X"},
      {"a run to the row's end", 51, 30, 0x1F, true, "\x1b[30X"},
      {"glyphs 0 and 255 are blanks too", 20, 12, 0x20, true, "\x1b[12X"},
      {"too short to pay", 10, 4, 0x4E, true, nullptr},
      {"blinking: erased cells would not blink", 10, 30, 0xCE, true, nullptr},
      {"ECH not to be used", 10, 30, 0x4E, false, nullptr},
  };
  for (const bool trueColour : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (trueColour ? ", 24-bit" : ", 16 colours"));
      TerminalOutput output(trueColour, DrawingOrder::kCheaper, c.erases);
      VtScreen terminal;
      Cells cells = Blank();
      for (int column = 1; column <= 80; ++column) Put(cells, column, 5, 'x', 0x07);
      terminal.Write(output.Repaint(ViewOf(cells)));
      for (int k = 0; k < c.count; ++k)
        Put(cells, c.from + k, 5,
            static_cast<uint8_t>(k % 3 == 1   ? 0
                                 : k % 3 == 2 ? 255
                                              : ' '),
            c.attribute);
      Put(cells, 70, 9, '!', 0x07);  // a cell to reach after the run
      const std::string bytes(output.Update(ViewOf(cells, 3, 12)));
      terminal.Write(bytes);
      ExpectShows(terminal, cells, trueColour);
      ExpectCursorAt(terminal, 3, 12);
      if (c.erase != nullptr)
        EXPECT_NE(bytes.find(c.erase), std::string::npos) << bytes;
      else
        EXPECT_EQ(bytes.find('X'), std::string::npos) << bytes;
    }
  }
}

// Expects the window beyond the screen (columns 81 on, rows 26 on) blank in the default colours.
void ExpectBeyondTheScreenUntouched(const VtScreen& terminal, int width, int height) {
  for (int row = 1; row <= height; ++row)
    for (int column = row > kRows ? 1 : kColumns + 1; column <= width; ++column) {
      const VTermScreenCell cell = terminal.Cell(column, row);
      const std::string where = "cell " + std::to_string(column) + "," + std::to_string(row);
      EXPECT_EQ(cell.chars[0], 0u) << where;
      EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << where;
      if (::testing::Test::HasFailure()) return;
    }
}

// Shifts rows top to bottom of the cells by `rows` (up where positive) and fills the rows left
// behind with blanks in one attribute, or with random cells.
void ShiftRows(Cells& cells, int top, int bottom, int rows, std::mt19937& random,
               const std::array<uint8_t, 5>& palette) {
  const Cells before = cells;
  const uint8_t attribute = RandomAttribute(random, palette);
  const bool blanks = random() % 2 == 0;
  for (int row = top; row <= bottom; ++row) {
    const int from = row + rows;
    for (int column = 1; column <= 80; ++column) {
      if (from >= top && from <= bottom)
        cells.At(row, column) = before.At(from, column);
      else
        cells.At(row, column) =
            blanks ? Cell(' ', attribute)
                   : Cell(static_cast<uint8_t>(random()), RandomAttribute(random, palette));
    }
  }
}

// Whether the bytes hold a CSI ending in the final byte (IL "L", DL "M").
bool HoldsCsi(std::string_view bytes, char final) {
  for (size_t i = 0; i + 2 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    size_t k = i + 2;
    while (k < bytes.size() && bytes[k] >= '0' && bytes[k] <= '9') ++k;
    if (k < bytes.size() && bytes[k] == final) return true;
  }
  return false;
}

TEST(TerminalOutputTest, ShiftedRowsShowEveryCellExactly) {
  // Random screens whose bands of rows move up or down, now and then with other changes, in a
  // window of exactly 80x25 and in a larger one, with and without bce: after every update each
  // cell's glyph and colours and the cursor are right, and the window beyond the screen keeps
  // its own colours.
  struct Window {
    int width;
    int height;
    bool sizeTold;
  };
  const Window windows[] = {{80, 25, true}, {100, 30, true}, {80, 25, false}};
  int shifted = 0;
  for (const bool trueColour : {false, true})
    for (const bool erases : {true, false})
      for (const Window& window : windows)
        for (int seed = 0; seed < 6 && !HasFailure(); ++seed) {
          SCOPED_TRACE(std::string(trueColour ? "24-bit" : "16 colours") +
                       (erases ? ", bce" : ", no bce") + ", window " +
                       std::to_string(window.width) + "x" + std::to_string(window.height) +
                       (window.sizeTold ? "" : " not told") + ", seed " + std::to_string(seed));
          std::mt19937 random(static_cast<unsigned>(500 + seed));
          const std::array<uint8_t, 5> palette = RandomPalette(random);
          TerminalOutput output(trueColour, DrawingOrder::kCheaper, erases);
          if (window.sizeTold) output.SetWindowSize(window.width, window.height);
          VtScreen terminal(window.width, window.height);
          terminal.Write(output.Enter());
          Cells cells;
          for (Cell& cell : cells.Cells())
            cell = Cell(static_cast<uint8_t>(random()), RandomAttribute(random, palette));
          terminal.Write(output.Repaint(ViewOf(cells, 1, 1)));
          for (int round = 0; round < 12 && !HasFailure(); ++round) {
            const int top = 1 + static_cast<int>(random() % 24);
            const int bottom =
                random() % 3 == 0 ? 25 : top + 1 + static_cast<int>(random() % (25 - top));
            const int rows = 1 + static_cast<int>(random() % std::min(4, bottom - top));
            ShiftRows(cells, top, bottom, random() % 2 ? rows : -rows, random, palette);
            if (random() % 3 == 0) ChangeRandomly(cells, random, palette);
            const int column = 1 + random() % 81;
            const int row = 1 + random() % 25;
            const std::string bytes(output.Update(ViewOf(cells, column, row)));
            shifted += HoldsCsi(bytes, 'L') || HoldsCsi(bytes, 'M');
            terminal.Write(bytes);
            ExpectShows(terminal, cells, trueColour);
            ExpectCursorAt(terminal, std::min(column, 80), row);
            ExpectBeyondTheScreenUntouched(terminal, window.width, window.height);
          }
        }
  EXPECT_GT(shifted, 100);  // the shifts are taken
}

TEST(TerminalOutputTest, ABandOfRowsMovedIsShiftedByDeletingAndInsertingLines) {
  // Rows of text (a different glyph per row) in one attribute; the rows `top` to `bottom` move by
  // `rows` (up where positive) and the rows coming in are blanks in that attribute. The lines are
  // deleted and inserted (both only where the band ends above row 25 or the window is not known
  // to be 80x25) and the update takes few bytes: the rows coming in blank on blue need none;
  // blinking ones are drawn, as lines inserted do not blink (libvterm's do, so the replay cannot
  // tell: the bytes show it).
  struct Case {
    const char* name;
    int top, bottom, rows;
    bool fits;          // the window is told to be 80x25
    uint8_t attribute;  // of every cell
    const char* shift;  // the lines deleted and inserted, in order
    size_t least;       // bytes at least
    size_t most;        // and at most
  };
  const Case cases[] = {
      {"up by one within rows 5-12", 5, 12, 1, true, 0x1F, "\x1b[M\x1b[7B\x1b[L", 0, 30},
      {"down by one within rows 5-12", 5, 12, -1, true, 0x1F, "\x1b[M\x1b[7A\x1b[L", 0, 30},
      {"up by three within rows 4-20", 4, 20, 3, true, 0x1F, "\x1b[3M\x1b[14B\x1b[3L", 0, 30},
      {"up to row 25 in a window of 80x25", 10, 25, 2, true, 0x1F, "\x1b[2M", 0, 30},
      {"down to row 25 in a window of 80x25", 10, 25, -2, true, 0x1F, "\x1b[2L", 0, 30},
      {"up to row 25 in a larger window", 10, 25, 2, false, 0x1F, "\x1b[2M\x1b[14B\x1b[2L", 0, 60},
      {"blinking, up by one within rows 5-12", 5, 12, 1, true, 0x9F, "\x1b[M\x1b[7B\x1b[L", 80,
       120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalOutput output(false);
    if (c.fits) output.SetWindowSize(80, 25);
    VtScreen terminal(c.fits ? 80 : 90, c.fits ? 25 : 28);
    Cells cells = Blank(c.attribute);
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column)
        Put(cells, column, row, static_cast<uint8_t>('A' + (row + column) % 26), c.attribute);
    terminal.Write(output.Repaint(ViewOf(cells, 1, 1)));
    Cells moved = cells;
    for (int row = c.top; row <= c.bottom; ++row)
      for (int column = 1; column <= 80; ++column) {
        const int from = row + c.rows;
        moved.At(row, column) =
            from >= c.top && from <= c.bottom ? cells.At(from, column) : Cell(' ', c.attribute);
      }
    const std::string bytes(output.Update(ViewOf(moved, 1, 1)));
    terminal.Write(bytes);
    ExpectShows(terminal, moved, false);
    ExpectCursorAt(terminal, 1, 1);
    if (!c.fits) ExpectBeyondTheScreenUntouched(terminal, 90, 28);
    EXPECT_NE(bytes.find(c.shift), std::string::npos) << bytes;
    const bool both = std::string_view(c.shift).find('L') != std::string_view::npos &&
                      std::string_view(c.shift).find('M') != std::string_view::npos;
    EXPECT_EQ(HoldsCsi(bytes, 'L') && HoldsCsi(bytes, 'M'), both) << bytes;
    EXPECT_GE(bytes.size(), c.least) << bytes;
    EXPECT_LE(bytes.size(), c.most) << bytes;
  }
}

TEST(TerminalOutputTest, AWindowOfExactly80x25IsClearedInTheCommonestBlank) {
  // A screen of blanks on blue with a line of text: where the window is 80x25 and bce holds, the
  // repaint clears in the blanks' colours and draws only the text; else it clears in the
  // terminal's own colours and erases or draws every blank.
  struct Case {
    const char* name;
    bool fits;
    bool erases;
    const char* clear;  // how the repaint starts
    size_t most;        // its bytes at most
  };
  const Case cases[] = {
      {"80x25 with bce", true, true, "\x1b[0;37;44m\x1b[2J", 120},
      {"80x25 without bce", true, false, "\x1b[0m\x1b[2J", 2500},
      {"a larger window", false, true, "\x1b[0m\x1b[2J", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalOutput output(false, DrawingOrder::kCheaper, c.erases);
    output.SetWindowSize(c.fits ? 80 : 81, 25);
    VtScreen terminal(c.fits ? 80 : 81, 25);
    Cells cells = Blank(0x17);
    for (int column = 10; column <= 70; ++column)
      Put(cells, column, 3, static_cast<uint8_t>('a' + column % 26), 0x17);
    const std::string bytes(output.Repaint(ViewOf(cells, 5, 6)));
    terminal.Write(bytes);
    ExpectShows(terminal, cells, false);
    ExpectCursorAt(terminal, 5, 6);
    if (!c.fits) ExpectBeyondTheScreenUntouched(terminal, 81, 25);
    EXPECT_EQ(bytes.rfind(c.clear, 0), 0u) << bytes;
    EXPECT_LE(bytes.size(), c.most);
  }
}

TEST(VtScreenTest, ACharacterSplitAcrossWritesShowsWhole) {
  for (const auto& pieces : {std::vector<std::string>{"A\xe2", "\x95\x90", "B"},
                             std::vector<std::string>{"A", "\xe2",
                                                      "\x95\x90"
                                                      "B"},
                             std::vector<std::string>{"A\xe2\x95",
                                                      "\x90"
                                                      "B"}}) {
    VtScreen terminal;
    for (const std::string& piece : pieces) terminal.Write(piece);
    EXPECT_EQ(terminal.Cell(1, 1).chars[0], uint32_t{'A'});
    EXPECT_EQ(terminal.Cell(2, 1).chars[0], uint32_t{0x2550});
    EXPECT_EQ(terminal.Cell(3, 1).chars[0], uint32_t{'B'});
  }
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
