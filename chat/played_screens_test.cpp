/*
 * Checks that a kept screen looks the same as one played straight from its file, and that a file
 * is read only on first use. The tests write small TEST.N files, ask for them through Show, Fit or
 * PutCells, and compare the console's cells, cursor and attribute with PlayedDirectly's result or
 * with expected text. What a file holds must be in place before its number is first asked for, as
 * later changes to it go unseen.
 */
#include "chat/played_screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ansi/renderer.h"
#include "chat/check.h"
#include "testing/sample_records.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

// What the console holds after a show: the visible cells, cursor and attribute.
struct Shown {
  Screen cells;
  Position cursor;
  uint8_t attribute;
  bool operator==(const Shown&) const = default;
};

Shown ShownOn(const Console& console) {
  return {console.View().screen, console.Cursor(), console.CurrentAttribute()};
}

class PlayedScreensTest : public ::testing::Test {
 protected:
  // A screen of the given bytes played the old way: on a cleared screen, with a fresh renderer.
  Shown PlayedDirectly(const std::string& name, int s) {
    // A second host and console keep this reference run apart from the cells, cursor and attribute
    // of the console under test.
    ScriptedHost otherHost;
    Console other(otherHost);
    AnsiRenderer renderer(other);
    ScreenSnapshot snapshot;
    auto buffer = std::make_unique<ReadBuffer>();
    AnsiPlayer(other, renderer, snapshot, *buffer).PlayScreen(name, s);
    return ShownOn(other);
  }

  ScratchFolder scratch;
  // The order of these members matters: console keeps a reference to host, and screens one to
  // console.
  ScriptedHost host;
  Console console{host};
  PlayedScreens screens{console, "TEST"};
};

TEST_F(PlayedScreensTest, ShowLeavesTheConsoleAsPlayingTheFileOnAClearedScreenDoes) {
  ScratchFolder::Write("TEST.1", "\x1b[2J\x1b[1;44mOben\x1b[22;70HUnten\x1b[0;35m");
  // From row 1, 24 line feeds reach row 25 and the other six scroll, so "tief" ends up in row 25.
  ScratchFolder::Write("TEST.2", std::string(30, '\n') + "tief");  // scrolled: too long
  for (int s : {1, 2}) {
    SCOPED_TRACE(s);
    console.PutText("vorher");
    screens.Show(s);
    EXPECT_EQ(ShownOn(console), PlayedDirectly("TEST", s));
  }
  EXPECT_EQ(screens.Fit(1), ScreenFit::kFits);
  EXPECT_EQ(screens.Fit(2), ScreenFit::kTooTall);
  EXPECT_EQ(test::RowChars(console, 25, 1, 4), "tief");  // a too long screen is kept as played
}

TEST_F(PlayedScreensTest, EachScreenIsPlayedOnceAndKept) {
  ScratchFolder::Write("TEST.1", "eins");
  screens.Show(1);
  // Neither a removed nor a changed file is read again: the kept cells are shown.
  std::filesystem::remove("TEST.1");
  ScratchFolder::Write("TEST.2", "zwei");
  screens.Show(2);
  screens.Show(1);
  EXPECT_EQ(test::RowChars(console, 1, 1, 4), "eins");
  EXPECT_EQ(screens.Fit(1), ScreenFit::kFits);
  // Played again, these 30 line feeds would make the screen too tall, so kFits proves that the
  // kept result answers.
  ScratchFolder::Write("TEST.2", std::string(30, '\n'));
  EXPECT_EQ(screens.Fit(2), ScreenFit::kFits);
}

TEST_F(PlayedScreensTest, PlayingLeavesTheConsoleAsItWas) {
  ScratchFolder::Write("TEST.3", "\x1b[2J\x1b[31mrot\x1b[10;10H");
  console.SetAttribute(0x1F);
  console.PutText("Dialog");
  const Shown before = ShownOn(console);
  // Fit alone plays the file here, so its clearing, colour and cursor move must all be undone
  // afterwards.
  EXPECT_EQ(screens.Fit(3), ScreenFit::kFits);
  EXPECT_EQ(ShownOn(console), before);
}

TEST_F(PlayedScreensTest, EachScreenStartsWithAFreshRenderer) {
  // Screen 1 ends inside a sequence; screen 2 looks the same whichever was played first.
  ScratchFolder::Write("TEST.1", "\x1b[1;3");
  // With the renderer of screen 1 still in use, "1m" would complete its sequence and only "Rot"
  // would show.
  ScratchFolder::Write("TEST.2", "1mRot");
  screens.Show(1);
  screens.Show(2);
  EXPECT_EQ(ShownOn(console), PlayedDirectly("TEST", 2));
  EXPECT_EQ(test::RowChars(console, 1, 1, 5), "1mRot");
}

TEST_F(PlayedScreensTest, MissingScreenShowsAsAClearedOne) {
  console.SetAttribute(0x4F);
  console.PutText("alt");
  screens.Show(4);
  EXPECT_EQ(screens.Fit(4), ScreenFit::kMissing);
  EXPECT_EQ(test::RowChars(console, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(console.AttributeAt(1, 1), 0x07);
  EXPECT_EQ(console.Cursor(), (Position{1, 1}));
}

TEST_F(PlayedScreensTest, PutCellsLeavesCursorAndAttribute) {
  ScratchFolder::Write("TEST.1", "\x1b[31mrot\x1b[5;5H");
  console.MoveCursor(40, 12);
  console.SetAttribute(0x1F);
  screens.PutCells(1);
  EXPECT_EQ(test::RowChars(console, 1, 1, 3), "rot");
  EXPECT_EQ(console.Cursor(), (Position{12, 40}));
  EXPECT_EQ(console.CurrentAttribute(), 0x1F);
}

TEST_F(PlayedScreensTest, PutCellsOnAScrolledConsoleKeepsTheCellsBehindTheScreen) {
  ScratchFolder::Write("TEST.1", "\x1b[2J\x1b[1;44mOben\x1b[23;76HUnten");
  CellMemory marked;
  marked.behind.fill(Cell('b', 0x4F));
  console.CopyCellsFrom(marked);
  // The scrolling must follow CopyCellsFrom, which sets the ring back to its first row. Six
  // scrolls then leave another ring row on top, so screen order and storage order differ when
  // PutCells runs.
  console.PutText(std::string(30, '\n') + "gerollt");
  screens.PutCells(1);
  CellMemory after;
  console.CopyCellsTo(after);
  EXPECT_EQ(after.screen, PlayedDirectly("TEST", 1).cells);
  EXPECT_EQ(after.behind, marked.behind);
}

TEST_F(PlayedScreensTest, TheCheckUsesTheKeptScreens) {
  ScratchFolder::Write("TEST.1", "kurz");
  // 24 line feeds from row 1 end in row 25, beyond the 23 rows a screen may use.
  ScratchFolder::Write("TEST.2", std::string(24, '\n'));
  screens.Show(1);
  std::filesystem::remove("TEST.1");  // already played: still there for the check
  const std::vector<Finding> findings = CheckScreens(screens, 3);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].situation, 2);
  EXPECT_EQ(findings[0].text, "Ansi-Datei TEST.2 ist länger als 23 Zeilen.");
  EXPECT_EQ(findings[1].situation, 3);
  EXPECT_EQ(findings[1].text, "Ansi-Datei TEST.3 fehlt.");
}

}  // namespace
}  // namespace kb
