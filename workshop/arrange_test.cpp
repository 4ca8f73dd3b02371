/*
 * These tests draw small screens from UTF-8 box art, run the frame search and the arranging on
 * them, and compare the resulting frames and window entries with worked values. The first test
 * covers FindFrames and FramesForWindows alone. The next two start from a record of default
 * windows and check the framed and the tiled placements apart from each other. The last one plays
 * the demo screens from the source tree and carries one record through all situations, so its
 * closing check sees every layout together. The small helpers treat windows and name fields alike
 * as rectangles with inclusive edges.
 */
#include "workshop/arrange.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "chat/check.h"
#include "chat/played_screens.h"
#include "console/console.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

// A screen of blanks with the given rows (UTF-8 box drawing) written from row 1, column 1.
Screen Drawn(const std::vector<std::string>& rows) {
  // Every cell is filled first, so short and empty rows leave blanks. Rows are not checked against
  // the screen's height, so a case must list no more than kRows of them.
  Screen screen;
  screen.Fill(BlankCell());
  int row = 1;
  for (const std::string& utf8 : rows) {
    // The conversion comes before the loop because a box character takes several bytes in UTF-8
    // but one in CP437, and the loop takes each byte for one column. What goes past the last
    // column is dropped.
    const std::string cp437 = Cp437FromUtf8(utf8);
    for (size_t c = 0; c < cp437.size() && c < kColumns; ++c)
      screen.At(row, static_cast<int>(c) + 1) = Cell(static_cast<uint8_t>(cp437[c]), 7);
    ++row;
  }
  return screen;
}

// A record of ten users whose windows all hold the default entry in the given colours.
TemplateRecord TenUsers() {
  // The fresh LastUsedChoices makes each call give the same defaults, so the tests can expect
  // fixed colours. MaxUsers is set last, after the defaults are in.
  TemplateRecord record;
  ClearTemplate(record);
  LastUsedChoices last;
  ApplyLayoutDefaults(record, last);
  record.MaxUsers = 10;
  return record;
}

// Whether two windows share a cell.
bool Overlap(const WindowLayout& a, const WindowLayout& b) {
  // Edges are inclusive: a window ending in column 13 and one starting in column 14 only touch,
  // while one starting in column 13 shares a cell if their rows meet too.
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// The cells of a window's name field, as a one-row window.
WindowLayout NameField(WindowLayout e) {
  // The entry is a copy, so the caller's window stays as it is and the result can go straight into
  // Overlap.
  e.Left = e.NameStart;
  e.Right = e.NameEnd;
  e.Top = e.Bottom = e.NameRow;
  return e;
}

// Expected frames are written as top, left, bottom, right, then the first and last column of the
// widest caption gap. Leaving the last two out means zeros, thus no gap.
struct FrameCase {
  const char* what;
  std::vector<std::string> rows;
  std::vector<Frame> found;   // FindFrames
  std::vector<Frame> usable;  // FramesForWindows
};

// Frames as drawn by hand: each closed one found, the usable ones chosen.
TEST(ArrangeTest, FindsTheDrawnFrames) {
  // The size cases sit just below the limits: edges in columns 1 and 11 leave 11 - 1 - 1 = 9
  // columns where 10 are needed, and edges in rows 1 and 4 leave 2 rows where 3 are needed. Such
  // frames are still expected from FindFrames, since only FramesForWindows sorts them out.
  const std::vector<FrameCase> cases = {
      {"single frame",
       {"┌───────────┐", "│           │", "│           │", "│           │", "└───────────┘"},
       {{1, 1, 5, 13}},
       {{1, 1, 5, 13}}},
      {"double frame, two columns in",
       {"", "  ╔═══════════╗", "  ║           ║", "  ║           ║", "  ║           ║",
        "  ╚═══════════╝"},
       {{2, 3, 6, 15}},
       {{2, 3, 6, 15}}},
      {"mixed corners and lines",
       {"╒═══════════╕", "│           │", "║           ║", "│           │", "╙───────────╜"},
       {{1, 1, 5, 13}},
       {{1, 1, 5, 13}}},
      {"inside too narrow",
       {"┌─────────┐", "│         │", "│         │", "│         │", "└─────────┘"},
       {{1, 1, 5, 11}},
       {}},
      {"inside too low",
       {"┌───────────┐", "│           │", "│           │", "└───────────┘"},
       {{1, 1, 4, 13}},
       {}},
      {"broken corner",
       {"┌───────────┐", "│           │", "│           │", "│           │", "└─────────── "},
       {},
       {}},
      {"gap in an edge",
       {"┌───────────┐", "│           │", "│            ", "│           │", "└───────────┘"},
       {},
       {}},
      {"touching frames, reading order",
       {"┌───────────┐┌───────────┐", "│           ││           │", "│           ││           │",
        "│           ││           │", "└───────────┘└───────────┘", "┌───────────┐",
        "│           │", "│           │", "│           │", "└───────────┘"},
       {{1, 1, 5, 13}, {1, 14, 5, 26}, {6, 1, 10, 13}},
       {{1, 1, 5, 13}, {1, 14, 5, 26}, {6, 1, 10, 13}}},
      {"frames sharing an edge",
       {"┌───────────┬───────────┐", "│           │           │", "│           │           │",
        "│           │           │", "└───────────┴───────────┘"},
       {{1, 1, 5, 13}, {1, 13, 5, 25}},
       {{1, 13 - 12, 5, 13}, {1, 13, 5, 25}}},
      {"nested: the inner frame is used",
       {"╔════════════════╗", "║┌──────────────┐║", "║│              │║", "║│              │║",
        "║│              │║", "║└──────────────┘║", "╚════════════════╝"},
       {{1, 1, 7, 18}, {2, 2, 6, 17}},
       {{2, 2, 6, 17}}},
      {"nested: a small inner frame leaves the outer one",
       {"┌────────────────┐", "│ ┌┐             │", "│ └┘             │", "│                │",
        "└────────────────┘"},
       {{1, 1, 5, 18}, {2, 3, 3, 4}},
       {{1, 1, 5, 18}}},
      {"a badge before a wider caption: the wider one is the name's",
       {"╔╡1╞═╡     ╞═╗", "║            ║", "║            ║", "║            ║", "╚════════════╝"},
       {{1, 1, 5, 14, 7, 11}},
       {{1, 1, 5, 14, 7, 11}}},
      {"two captions of one width: the first",
       {"┌┤   ├─┤   ├─┐", "│            │", "│            │", "│            │", "└────────────┘"},
       {{1, 1, 5, 14, 3, 5}},
       {{1, 1, 5, 14, 3, 5}}},
      {"below the layout rows",
       {"",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "┌───────────┐",
        "│           │",
        "│           │",
        "│           │",
        "└───────────┘"},
       {{21, 1, 25, 13}},
       {}},
  };
  // Both functions see the same screen, so a failure tells whether the search or the choice after
  // it went wrong.
  for (const FrameCase& c : cases) {
    const Screen screen = Drawn(c.rows);
    EXPECT_EQ(FindFrames(screen), c.found) << c.what;
    EXPECT_EQ(FramesForWindows(screen), c.usable) << c.what;
  }
}

// Windows fill the frames' insides with the name field on the top edge; colours stay.
TEST(ArrangeTest, PutsWindowsIntoFrames) {
  const Screen screen = Drawn({"┌───────────┐┌───────────┐", "│           ││           │",
                               "│           ││           │", "│           ││           │",
                               "└───────────┘└───────────┘"});
  TemplateRecord record = TenUsers();
  // Values unlike the defaults are set on the second window only, so the comparison below shows
  // that its own colours and alignment survive the move.
  WindowEntry(record, 2, 2).TextForeground = 4;
  WindowEntry(record, 2, 2).NameAlignment = 3;
  const Arrangement arranged = Arrange(record, 2, &screen);
  EXPECT_EQ(arranged.framed, 2);
  EXPECT_EQ(arranged.tiled, 0);
  // The bytes run left, top, right, bottom, the text colours, name start, name end, name row, the
  // name colours and the alignment. The second frame spans columns 14 to 26, so its window takes
  // 15 to 25 and, without a caption gap, its name field 16 to 24.
  const WindowLayout first = {2, 2, 12, 4, 15, 0, 3, 11, 1, 15, 0, 2};
  const WindowLayout second = {15, 2, 25, 4, 4, 0, 16, 24, 1, 15, 0, 3};
  EXPECT_EQ(std::memcmp(&WindowEntry(arranged.record, 2, 1), &first, sizeof first), 0);
  EXPECT_EQ(std::memcmp(&WindowEntry(arranged.record, 2, 2), &second, sizeof second), 0);
  // Putting the two old entries back into a copy must give the input record byte for byte, which
  // shows that no other entry or setting was touched.
  TemplateRecord others = arranged.record;
  WindowEntry(others, 2, 1) = WindowEntry(record, 2, 1);
  WindowEntry(others, 2, 2) = WindowEntry(record, 2, 2);
  EXPECT_EQ(std::memcmp(&others, &record, sizeof record), 0) << "only situation 2 changes";
}

// An empty list of rows stands for no screen at all, while a list with one empty string is a blank
// screen; both must end in tiling.
struct TileCase {
  const char* what;
  std::vector<std::string> rows;
  int s;
  int framed;
};

// Windows left over are tiled in the rows frames leave free: in the layout rows, each at least
// 3x10 where room allows, the name field on the row above, none overlapping another.
TEST(ArrangeTest, TilesTheWindowsLeftOver) {
  const std::vector<std::string> frameAtTop = {"┌───────────┐", "│           │", "│           │",
                                               "│           │", "└───────────┘"};
  // Ten windows ask for (10 + 3) / 4 = 3 strips, and where these fit they hold 4, 3 and 3 windows.
  // With one window in the frame nine are left, three to a strip.
  const std::vector<TileCase> cases = {
      {"no screen", {}, 10, 0},
      {"empty screen, two users", {""}, 2, 0},
      {"empty screen, ten users", {""}, 10, 0},
      {"one frame, three users", frameAtTop, 3, 1},
      {"one frame, ten users", frameAtTop, 10, 1},
  };
  for (const TileCase& c : cases) {
    const Screen screen = Drawn(c.rows);
    const Arrangement arranged = Arrange(TenUsers(), c.s, c.rows.empty() ? nullptr : &screen);
    EXPECT_EQ(arranged.framed, c.framed) << c.what;
    EXPECT_EQ(arranged.tiled, c.s - c.framed) << c.what;
    for (int w = 1; w <= c.s; ++w) {
      const WindowLayout& e = WindowEntry(arranged.record, c.s, w);
      EXPECT_GE(e.Bottom - e.Top + 1, 3) << c.what << " window " << w;
      EXPECT_GE(e.Right - e.Left + 1, 10) << c.what << " window " << w;
      EXPECT_LE(e.Bottom, kLastLayoutRow) << c.what << " window " << w;
      EXPECT_EQ(e.NameRow, e.Top - 1) << c.what << " window " << w;
      EXPECT_GE(e.NameStart, e.Left) << c.what << " window " << w;
      EXPECT_LE(e.NameEnd, e.Right) << c.what << " window " << w;
      // Only earlier windows are compared, so each pair is tested once.
      for (int v = 1; v < w; ++v) {
        const WindowLayout& o = WindowEntry(arranged.record, c.s, v);
        EXPECT_FALSE(Overlap(e, o)) << c.what << " windows " << v << " and " << w;
        // A name field lies outside its window, so windows that keep apart are not enough: each
        // name field is also held against the other window and the other name field.
        const WindowLayout nameE = NameField(e);
        const WindowLayout nameO = NameField(o);
        EXPECT_FALSE(Overlap(nameE, o) || Overlap(nameO, e) || Overlap(nameE, nameO))
            << c.what << " name fields of " << v << " and " << w;
      }
    }
    EXPECT_FALSE(HasError(CheckRecord(arranged.record))) << c.what;
  }
}

// Whether a cell holds a box-drawing character.
bool IsBoxLine(const Screen& screen, int row, int column) {
  const uint8_t glyph = screen.At(row, column).Glyph();
  return glyph >= 0xB3 && glyph <= 0xDA;
}

// The demo template made with Enter everywhere, laid out with one L per situation: every window
// fills a frame of its screen, its name field on the frame's top edge and, where that edge has a
// name slot, in the slot (the widest gap, between its flanks), none overlapping another, and the
// check finds no Fehler.
TEST(ArrangeTest, DemoScreensTakeEveryWindowIntoAFrame) {
  ScriptedHost host;
  Console console(host);
  PlayedScreens screens(console, std::string(KB_SOURCE_DIR) + "/examples/DEMO");
  // The record lives outside the loop and takes over each result, so the check after the loop
  // judges all situations at once.
  TemplateRecord record = TenUsers();
  for (int s = 1; s <= kSituations; ++s) {
    ASSERT_EQ(screens.Fit(s), ScreenFit::kFits) << s;
    const Screen& cells = screens.Played(s).cells;
    const Arrangement arranged = Arrange(record, s, &cells);
    EXPECT_EQ(arranged.framed, s) << "situation " << s;
    EXPECT_EQ(arranged.tiled, 0) << "situation " << s;
    record = arranged.record;
    const std::vector<Frame> frames = FramesForWindows(cells);
    // Window w is compared with frame w - 1 below, which needs exactly s frames here; ASSERT stops
    // the test before a shorter list could be indexed past its end.
    ASSERT_EQ(frames.size(), static_cast<size_t>(s)) << "situation " << s;
    for (int w = 1; w <= s; ++w) {
      const WindowLayout& e = WindowEntry(record, s, w);
      for (int v = 1; v < w; ++v)
        EXPECT_FALSE(Overlap(e, WindowEntry(record, s, v))) << s << ": " << v << " and " << w;
      const Frame& f = frames[static_cast<size_t>(w - 1)];
      EXPECT_EQ(e.Left, f.left + 1) << s << "/" << w;
      EXPECT_EQ(e.Top, f.top + 1) << s << "/" << w;
      EXPECT_EQ(e.Right, f.right - 1) << s << "/" << w;
      EXPECT_EQ(e.Bottom, f.bottom - 1) << s << "/" << w;
      EXPECT_EQ(e.NameRow, f.top) << s << "/" << w;
      EXPECT_GT(e.NameStart, f.left) << s << "/" << w;
      EXPECT_LT(e.NameEnd, f.right) << s << "/" << w;
      // Without a gap the name field runs from two columns inside the left corner to two inside
      // the right one, over the drawn line itself, so the slot checks below would fail on it.
      if (f.nameStart == 0) continue;  // no slot in the top edge (DEMO.3, DEMO.5 below)
      EXPECT_GE(e.NameEnd - e.NameStart + 1, 16) << s << "/" << w << ": not the number badge";
      // The slot must be filled exactly: a box character directly on either side, and none in
      // between.
      EXPECT_TRUE(IsBoxLine(cells, f.top, e.NameStart - 1)) << s << "/" << w;
      EXPECT_TRUE(IsBoxLine(cells, f.top, e.NameEnd + 1)) << s << "/" << w;
      for (int column = e.NameStart; column <= e.NameEnd; ++column)
        EXPECT_FALSE(IsBoxLine(cells, f.top, column)) << s << "/" << w << " column " << column;
    }
  }
  EXPECT_FALSE(HasError(CheckRecord(record)));
}

}  // namespace
}  // namespace kb
