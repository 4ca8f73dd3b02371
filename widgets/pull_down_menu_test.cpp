/*
 * Runs the pull-down menu against a scripted host: keys and mouse events are queued first, then
 * the menu consumes them until it returns or the queue is empty. In the second case ScriptEnded
 * leaves the menu still drawn, which is how tests inspect rows, colours and the cursor of an open
 * menu. Tests that let the menu finish compare the returned place, with nullopt for a menu closed
 * without a choice. The last test also checks the layout and hit-testing functions directly,
 * without events.
 */
#include "widgets/pull_down_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/snapshot.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using test::AttributeRuns;
using test::PaddedRow;
using test::RowAttributes;
using test::RowChars;

// Three groups; in the second, the first two entries cannot be chosen now.
std::vector<MenuGroup> Groups() {
  // The tilde stands before the letter that picks a title or entry and is not drawn. The label
  // with umlauts is split in two because a hex escape takes every hex digit after it: without the
  // split, the "c" would become part of \x81.
  return {
      {"~Datei", {{"~Speichern", "F2", true}, {"~Beenden", "Esc", true}}},
      {"~Bearbeiten",
       {{"~R\x81"
         "ckg\x84ngig",
         "Strg+Z", false},
        {"~Wiederherstellen", "Strg+Y", false},
        {"~Anordnen", "L", true}}},
      {"~Hilfe", {{"~Tasten", "F1", true}}},
  };
}

// Positions here are row first, then column, while the console's own calls such as MoveCursor and
// AttributeAt take the column first.
MouseEvent Mouse(MouseEvent::Kind kind, int row, int column,
                 MouseEvent::Button button = MouseEvent::Button::kLeft) {
  MouseEvent event;
  event.kind = kind;
  event.button = button;
  event.at = {row, column};
  return event;
}

// A left press and release on one cell.
void Click(ScriptedHost& host, int row, int column) {
  host.Mouse(Mouse(MouseEvent::Kind::kPress, row, column));
  // The release carries kNone, so the button can be learned only from the press before it.
  host.Mouse(Mouse(MouseEvent::Kind::kRelease, row, column, MouseEvent::Button::kNone));
}

class PullDownMenuTest : public ::testing::Test {
 protected:
  // Gives the chosen group and entry, or nullopt when the menu closes without a choice. Events
  // must be queued on the host before the call, because the call returns only when the menu ends.
  std::optional<MenuPlace> Run(MenuPlace start = {}) {
    return RunPullDownMenu(console, Groups(), start);
  }

  // Declared before the console, which is built on it: members are constructed in declaration
  // order.
  ScriptedHost host;
  Console console{host};
};

TEST_F(PullDownMenuTest, DrawsTheBarInRow1AndTheOpenGroupUnderItsTitle) {
  EXPECT_THROW(Run(), ScriptEnded);
  EXPECT_EQ(RowChars(console, 1), PaddedRow("  Datei  Bearbeiten  Hilfe "));
  // The open title white on red, its letter yellow; the others' letters red on grey.
  EXPECT_EQ(RowAttributes(console, 1), AttributeRuns({{1, 0x70},
                                                      {1, 0x4F},
                                                      {1, 0x4E},
                                                      {5, 0x4F},
                                                      {1, 0x70},
                                                      {1, 0x74},
                                                      {11, 0x70},
                                                      {1, 0x74},
                                                      {1, 0x70}}));
  // The box: a single frame, labels on the left, keys on the right, the first entry chosen.
  EXPECT_EQ(RowChars(console, 2, 1, 20), " \xDA" + std::string(16, '\xC4') + "\xBF ");
  // Inside the frame are 16 cells: the longest label (9), two blanks, the longest key name (3) and
  // one blank at either end. Keys are flush right, so F2 gets one blank more before it than Esc
  // would.
  EXPECT_EQ(RowChars(console, 3, 1, 20), " \xB3 Speichern   F2 \xB3 ");
  EXPECT_EQ(RowChars(console, 4, 1, 20), " \xB3 Beenden    Esc \xB3 ");
  EXPECT_EQ(RowChars(console, 5, 2, 19), "\xC0" + std::string(16, '\xC4') + "\xD9");
  EXPECT_EQ(RowAttributes(console, 3, 3, 18),
            std::string(1, '\x4F') + "\x4E" + std::string(14, '\x4F'));
  EXPECT_EQ(RowAttributes(console, 4, 3, 18),
            std::string(1, '\x70') + "\x74" + std::string(14, '\x70'));
  // The cursor waits on the first letter of the chosen entry: frame in column 2, blank in column
  // 3, label from column 4.
  EXPECT_EQ(host.lastRow, 3);
  EXPECT_EQ(host.lastColumn, 4);
}

// Opening the second group must pass over its first two entries, so the highlight and the cursor
// land in row 5. The dimmed rows are 0x78 throughout; even their marked letter gets no colour of
// its own.
TEST_F(PullDownMenuTest, EntriesThatCannotBeChosenAreDimmedAndNeverHighlighted) {
  host.Scan(Scan::kRight);
  EXPECT_THROW(Run(), ScriptEnded);
  EXPECT_EQ(RowChars(console, 3, 9, 36),
            "\xB3 R\x81"
            "ckg\x84ngig        Strg+Z \xB3");
  EXPECT_EQ(RowAttributes(console, 3, 10, 35), std::string(26, '\x78'));
  EXPECT_EQ(RowAttributes(console, 4, 10, 35), std::string(26, '\x78'));
  EXPECT_EQ(RowAttributes(console, 5, 10, 35),
            std::string(1, '\x4F') + "\x4E" + std::string(24, '\x4F'));
  EXPECT_EQ(host.lastRow, 5);
}

// Several cases turn on which entries can be chosen. In the second group only entry 2 can, so Up
// and Home stay there. The letter "b" fits both the entry Beenden and the title Bearbeiten; the
// expected {0, 1} shows that the open group's entries come before the titles, and that a letter
// takes its entry without Enter.
TEST_F(PullDownMenuTest, KeysMoveAmongTheEntriesThatCanBeChosenAndTakeOne) {
  const struct {
    const char* what;
    std::function<void(ScriptedHost&)> keys;
    std::optional<MenuPlace> expected;
  } cases[] = {
      {"Enter", [](ScriptedHost& h) { h.Enter(); }, MenuPlace{0, 0}},
      {"Down", [](ScriptedHost& h) { h.Scan(Scan::kDown).Enter(); }, MenuPlace{0, 1}},
      {"Down wraps", [](ScriptedHost& h) { h.Scan(Scan::kDown, 2).Enter(); }, MenuPlace{0, 0}},
      {"Up wraps", [](ScriptedHost& h) { h.Scan(Scan::kUp).Enter(); }, MenuPlace{0, 1}},
      {"End", [](ScriptedHost& h) { h.Scan(Scan::kEnd).Enter(); }, MenuPlace{0, 1}},
      {"Right skips the dimmed", [](ScriptedHost& h) { h.Scan(Scan::kRight).Enter(); },
       MenuPlace{1, 2}},
      {"Up and Home skip the dimmed",
       [](ScriptedHost& h) { h.Scan(Scan::kRight).Scan(Scan::kUp).Scan(Scan::kHome).Enter(); },
       MenuPlace{1, 2}},
      {"Right wraps", [](ScriptedHost& h) { h.Scan(Scan::kRight, 3).Enter(); }, MenuPlace{0, 0}},
      {"Left wraps", [](ScriptedHost& h) { h.Scan(Scan::kLeft).Enter(); }, MenuPlace{2, 0}},
      {"a letter of the open group", [](ScriptedHost& h) { h.Type("b"); }, MenuPlace{0, 1}},
      {"a group's letter, then an entry's", [](ScriptedHost& h) { h.Type("hT"); }, MenuPlace{2, 0}},
      {"a dimmed entry's letter does nothing",
       [](ScriptedHost& h) { h.Scan(Scan::kRight).Type("rw").Enter(); }, MenuPlace{1, 2}},
      {"other letters and a typed Ctrl-C do nothing",
       [](ScriptedHost& h) { h.Type("x\x03").Enter(); }, MenuPlace{0, 0}},
      {"Esc", [](ScriptedHost& h) { h.Scan(Scan::kDown).Esc(); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new host and console for each case, so that no event or drawing carries over from the one
    // before.
    ScriptedHost keys;
    Console asked(keys);
    c.keys(keys);
    EXPECT_EQ(RunPullDownMenu(asked, Groups()), c.expected);
    // An empty queue shows that the menu did not return before the last scripted key.
    EXPECT_EQ(keys.KeysLeft(), 0u);
  }
}

// Cases where a click must do nothing end with Enter or Esc, so the result shows both that the
// menu stayed open and where the highlight was. Enter giving {0, 0} after a right click on row 4,
// for example, means the highlight never moved to entry 1.
TEST_F(PullDownMenuTest, APressAndReleaseOnTheSameTitleOrEntryActs) {
  using K = MouseEvent::Kind;
  const struct {
    const char* what;
    std::function<void(ScriptedHost&)> events;
    std::optional<MenuPlace> expected;
  } cases[] = {
      {"an entry", [](ScriptedHost& h) { Click(h, 4, 6); }, MenuPlace{0, 1}},
      {"a title, then its entry",
       [](ScriptedHost& h) {
         // Column 12 lies in the title Bearbeiten, which covers columns 9 to 20 with its blanks.
         // Its entries then fill rows 3 to 5, so row 5 is entry 2.
         Click(h, 1, 12);
         Click(h, 5, 20);
       },
       MenuPlace{1, 2}},
      {"a dimmed entry does nothing",
       [](ScriptedHost& h) {
         Click(h, 1, 12);
         Click(h, 3, 14);
         Click(h, 4, 14);
         h.Enter();
       },
       MenuPlace{1, 2}},
      {"moving off before the release cancels",
       [](ScriptedHost& h) {
         // The press alone takes nothing. Had the release on row 3 counted, the result would be
         // {0, 0} instead of the nullopt from Esc.
         h.Mouse(Mouse(K::kPress, 4, 6)).Mouse(Mouse(K::kDrag, 3, 6));
         h.Mouse(Mouse(K::kRelease, 3, 6)).Esc();
       },
       std::nullopt},
      {"a press outside released on an entry does nothing",
       [](ScriptedHost& h) {
         h.Mouse(Mouse(K::kPress, 20, 6)).Mouse(Mouse(K::kRelease, 4, 6)).Enter();
       },
       MenuPlace{0, 0}},
      {"the right button does nothing",
       [](ScriptedHost& h) {
         h.Mouse(Mouse(K::kPress, 4, 6, MouseEvent::Button::kRight));
         h.Mouse(Mouse(K::kRelease, 4, 6, MouseEvent::Button::kRight)).Enter();
       },
       MenuPlace{0, 0}},
      {"the frame and the bar do nothing",
       [](ScriptedHost& h) {
         Click(h, 2, 5);
         Click(h, 1, 60);
         h.Enter();
       },
       MenuPlace{0, 0}},
      {"a click outside closes", [](ScriptedHost& h) { Click(h, 20, 40); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHost events;
    Console asked(events);
    c.events(events);
    EXPECT_EQ(RunPullDownMenu(asked, Groups()), c.expected);
    EXPECT_EQ(events.KeysLeft(), 0u);
  }
}

TEST_F(PullDownMenuTest, APressHighlightsTheEntryUnderIt) {
  host.Mouse(Mouse(MouseEvent::Kind::kPress, 4, 6));
  EXPECT_THROW(Run(), ScriptEnded);
  EXPECT_EQ(host.lastRow, 4);
  // Column 6 is past the marked letter in column 4, so it shows the plain highlight colour and not
  // the letter's.
  EXPECT_EQ(console.AttributeAt(6, 4), 0x4F);
  EXPECT_EQ(console.AttributeAt(6, 3), 0x70);
}

TEST_F(PullDownMenuTest, ClosingPutsTheScreenBackAndACtrlBreakClosesToo) {
  console.MoveCursor(17, 9);
  console.SetAttribute(0x2E);
  console.PutText("unter dem Menue");
  console.MoveCursor(17, 9);
  ScreenSnapshot before;
  before.SaveScreen(console);
  // The bar covers row 1 while the menu is open; row 9 holds the text just written, with the
  // cursor on its first character.
  const std::string row1 = RowChars(console, 1);
  const std::string row9 = RowChars(console, 9);
  // Must outlive both runs below, the second of which is ended by a Ctrl-Break.
  const BreakAsCtrlC breakAsCtrlC(console);
  host.Enter();
  // The parentheses keep the comma between the braces from splitting the macro's arguments.
  EXPECT_EQ(Run(), MenuPlace({0, 0}));
  host.Scan(Scan::kRight).Break();
  EXPECT_EQ(Run(), std::nullopt);
  EXPECT_EQ(RowChars(console, 1), row1);
  EXPECT_EQ(RowChars(console, 9), row9);
  EXPECT_EQ(console.CursorColumn(), 17);
  EXPECT_EQ(console.CursorRow(), 9);
  EXPECT_EQ(console.CurrentAttribute(), 0x2E);
}

TEST_F(PullDownMenuTest, TheStartPlaceIsOpenedAndAWideBoxStaysOnTheScreen) {
  host.Enter();
  EXPECT_EQ(Run({2, 0}), MenuPlace({2, 0}));
  host.Enter();
  EXPECT_EQ(Run({1, 0}), MenuPlace({1, 2}));  // the start entry is dimmed: the next one

  std::vector<MenuGroup> groups = Groups();
  groups.push_back({"Sehr ~langer Titel", {}});
  groups.push_back({"~Rechts", {{"~Ein langer Eintrag", "Umschalt+Pfeil rechts", true}}});
  const MenuLayout layout = LayOutMenu(groups, 4);
  // A title takes its text plus a blank on either side: 17 + 2 = 19 cells, columns 28 to 46. The
  // next one follows without a gap.
  EXPECT_EQ(layout.titles[3], (Rect{1, 28, 1, 46}));
  EXPECT_EQ(layout.titles[4], (Rect{1, 47, 1, 54}));
  // The width is label 18, gap 2, key 21, two blanks and two frame cells. Ending at column 80, the
  // box starts at 80 - 45 + 1 = 36.
  EXPECT_EQ(layout.box, (Rect{2, 36, 4, 80}));  // 45 wide: moved left from column 47
  // Column 37 is the first cell inside the frame and already belongs to the entry; column 36 is
  // the frame itself. Row 5 is just below the box and hits nothing.
  EXPECT_EQ(HitMenu(layout, groups[4], {3, 37}), (MenuHit{MenuHit::Kind::kEntry, 0}));
  EXPECT_EQ(HitMenu(layout, groups[4], {3, 36}), (MenuHit{MenuHit::Kind::kBox, 0}));
  EXPECT_EQ(HitMenu(layout, groups[4], {1, 50}), (MenuHit{MenuHit::Kind::kTitle, 4}));
  EXPECT_EQ(HitMenu(layout, groups[4], {1, 70}), (MenuHit{MenuHit::Kind::kBar, 0}));
  EXPECT_EQ(HitMenu(layout, groups[4], {5, 40}), MenuHit{});
  // A group without entries opens an empty box, and Enter takes nothing there.
  host.Type("l").Enter().Esc();
  // The letter opens the group with index 3. Enter has no entry to take there, so the menu is
  // still open for the Esc that closes it.
  EXPECT_EQ(RunPullDownMenu(console, groups), std::nullopt);
  EXPECT_EQ(host.KeysLeft(), 0u);
}

}  // namespace
}  // namespace kb
