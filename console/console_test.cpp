/*
 * Checks the console in memory through its public calls: wrapping, scrolling, control bytes,
 * attributes, cell copies, events and Ctrl-Break, and then saving and restoring a screen. Output
 * goes into the cells and is read back with CharAt, AttributeAt or a memory copy, while a
 * ScriptedHost supplies the events and records what the console asks of it. A break in the script
 * becomes pending when the host reads it, and the console acts on it at its next break check, in
 * an output or a wait.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <variant>

#include "console/program_exit.h"
#include "console/snapshot.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  // Reads glyphs only, with both ends included, and goes through CharAt, so it follows the screen
  // after scrolling.
  std::string Row(int row, int from = 1, int to = 80) {
    std::string text;
    for (int column = from; column <= to; ++column)
      text.push_back(static_cast<char>(console.CharAt(column, row)));
    return text;
  }
  ScriptedHost host;
  Console console{host};
};

// PutCell wraps as soon as the column passes the right edge, so the cursor never waits behind
// column 80 for the next byte.
TEST_F(ConsoleTest, ByteInColumn80WrapsAtOnce) {
  console.MoveCursor(80, 3);
  console.PutChar('x');
  EXPECT_EQ(console.CharAt(80, 3), 'x');
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 4);
}

TEST_F(ConsoleTest, GoingDownFromRow25ScrollsInCurrentAttribute) {
  console.MoveCursor(1, 1);
  console.PutText("top");
  console.MoveCursor(1, 2);
  console.PutText("second");
  console.SetAttribute(0x1E);
  console.MoveCursor(80, 25);
  // Filling the last cell wraps and scrolls in one go: 'z' moves up to row 24, and the new bottom
  // row takes the current attribute 0x1E.
  console.PutChar('z');
  EXPECT_EQ(Row(1, 1, 6), "second");
  EXPECT_EQ(console.CharAt(80, 24), 'z');
  EXPECT_EQ(console.CharAt(1, 25), ' ');
  EXPECT_EQ(console.AttributeAt(40, 25), 0x1E);
  EXPECT_EQ(console.CursorRow(), 25);
  EXPECT_EQ(console.CursorColumn(), 1);
  console.PutText("\n");
  EXPECT_EQ(console.CharAt(80, 23), 'z');
}

TEST_F(ConsoleTest, CellMemoryStaysInScreenOrderAfterManyScrolls) {
  for (int row = 1; row <= 25; ++row) {
    console.MoveCursor(1, static_cast<uint8_t>(row));
    console.PutChar(static_cast<uint8_t>('A' + row - 1));
  }
  console.MoveCursor(80, 25);
  console.PutCharAtRightEdge('!');
  // Column 81 of row 25 has no visible cell, so CellAtCursor gives behind_[0]. The edge is back at
  // 80 by then, so this byte also wraps and scrolls once.
  console.PutChar('?');  // put in column 81: into the memory behind the screen
  console.MoveCursor(1, 25);
  // With the scroll before, that makes 31, which is once round the 25 ring rows and six more. The
  // top row is then not the first one stored, and the copy below must put the rows in order.
  for (int i = 0; i < 30; ++i) console.PutChar('\n');  // 30 scrolls: the letters are gone
  console.MoveCursor(1, 25);
  console.PutText("last");
  CellMemory memory;
  console.CopyCellsTo(memory);
  // The DOS layout of the cell memory: row by row, glyph byte then attribute byte.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&memory);
  EXPECT_EQ(bytes[0], ' ');
  // A row takes 80 cells of 2 bytes, so row 25 starts at 24 * 160 = 3840. The 't' of "last" is the
  // fourth cell, with its glyph at +6 and its attribute at +7.
  EXPECT_EQ(bytes[24 * 160], 'l');
  EXPECT_EQ(bytes[24 * 160 + 6], 't');
  EXPECT_EQ(bytes[24 * 160 + 7], 0x07);
  // The screen ends after 25 * 160 = 4000 bytes, so this is the first glyph behind it.
  EXPECT_EQ(bytes[4000], '?');
  EXPECT_EQ(memory.screen.At(25, 4), Cell('t', 0x07));
  EXPECT_EQ(memory.behind[0].Glyph(), '?');
  const ScreenView view = console.View();
  EXPECT_EQ(view.screen.At(25, 1).Glyph(), 'l');
  EXPECT_EQ(view.screen.At(1, 1).Glyph(), ' ');

  memory.screen.At(1, 2) = Cell('x', 0x07);
  console.CopyCellsFrom(memory);
  EXPECT_EQ(console.CharAt(2, 1), 'x');
  EXPECT_EQ(console.CharAt(1, 25), 'l');
  // CopyCellsFrom starts the ring afresh but leaves the cursor in row 25, so this line feed
  // scrolls and must still move the right row up.
  console.PutChar('\n');
  EXPECT_EQ(console.CharAt(1, 24), 'l');
}

TEST_F(ConsoleTest, CellAccessorsByPositionAreRowFirstAndFollowScrolling) {
  console.SetCell({3, 7}, Cell('p', 0x4F));
  console.SetCell({kRows + 1, 7}, Cell('!', 0x4F));  // off the screen: left alone
  // Taken as a plain offset, column 81 of row 3 would be column 1 of row 4, which is checked to be
  // blank below.
  console.SetCell({3, kColumns + 1}, Cell('!', 0x4F));
  EXPECT_EQ(console.CharAt(Position{3, 7}), 'p');
  EXPECT_EQ(console.AttributeAt(Position{3, 7}), 0x4F);
  EXPECT_EQ(console.CharAt(7, 3), 'p');  // the DOS order: column first
  EXPECT_EQ(console.CharAt(Position{7, 3}), ' ');
  EXPECT_EQ(console.CharAt(Position{4, 1}), ' ');
  console.MoveCursor(1, kRows);
  // One scroll moves the cell from row 3 to row 2, and both accessors must find it there although
  // the cell itself was not moved.
  console.PutChar('\n');
  EXPECT_EQ(console.CharAt(Position{2, 7}), 'p');
  EXPECT_EQ(console.AttributeAt(Position{2, 7}), 0x4F);
  EXPECT_EQ(console.AttributeAt(2, 7), 0x07);
}

TEST_F(ConsoleTest, ControlBytes) {
  console.MoveCursor(5, 5);
  // 'a' and 'b' go to columns 5 and 6 and leave the cursor in 7; the backspace only steps back to
  // 6.
  console.PutText("ab\b");
  EXPECT_EQ(console.CursorColumn(), 6);
  EXPECT_EQ(console.CharAt(6, 5), 'b');  // nothing erased
  console.MoveCursor(1, 5);
  console.PutChar(8);
  EXPECT_EQ(console.CursorColumn(), 1);
  console.MoveCursor(10, 5);
  console.PutChar('\n');
  EXPECT_EQ(console.CursorColumn(), 10);  // LF keeps the column
  EXPECT_EQ(console.CursorRow(), 6);
  console.PutChar('\r');
  EXPECT_EQ(console.CursorColumn(), 1);
  console.PutChar(7);
  EXPECT_EQ(host.bells, 1);
  EXPECT_EQ(console.CharAt(1, 6), ' ');
  console.PutChar(1);  // other control bytes are characters
  EXPECT_EQ(console.CharAt(1, 6), 1);
}

TEST_F(ConsoleTest, MovesOutsideTheScreenAreIgnored) {
  console.MoveCursor(7, 8);
  // The first four cases have just one coordinate out of range, which shows that the valid one is
  // not taken over either.
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {255, 255}}) {
    console.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    EXPECT_EQ(console.CursorColumn(), 7);
    EXPECT_EQ(console.CursorRow(), 8);
  }
}

TEST_F(ConsoleTest, SetForegroundAndBackground) {
  struct Case {
    uint8_t before, colour, after;
  };
  // Colours above 15 keep their low four bits and set the top bit: 20 becomes 0x84, and with
  // background 0x10 of 0x17 that gives 0x94. A colour up to 15 clears the top bit, so 0x9F with 3
  // gives 0x13.
  for (const Case& c :
       {Case{0x07, 14, 0x0E}, Case{0x9F, 3, 0x13}, Case{0x17, 20, 0x94}, Case{0x07, 31, 0x8F}}) {
    console.SetAttribute(c.before);
    console.SetForeground(c.colour);
    EXPECT_EQ(console.CurrentAttribute(), c.after) << int(c.colour);
  }
  console.SetAttribute(0x8E);
  // Only three bits count: 9 is cut to 1. The top bit and the foreground of 0x8E stay, which gives
  // 0x9E.
  console.SetBackground(9);
  EXPECT_EQ(console.CurrentAttribute(), 0x9E);
  console.HighIntensity();
  console.SetAttribute(0x07);
  console.HighIntensity();
  EXPECT_EQ(console.CurrentAttribute(), 0x0F);
  console.LowIntensity();
  EXPECT_EQ(console.CurrentAttribute(), 0x07);
}

TEST_F(ConsoleTest, ClearToLineEndLeavesTheCursor) {
  console.MoveCursor(1, 2);
  // 80 characters fill the row and wrap the cursor to row 3, so it has to be moved back before
  // clearing.
  console.PutText(std::string(80, 'x'));
  console.MoveCursor(75, 2);
  console.SetAttribute(0x40);
  console.ClearToLineEnd();
  EXPECT_EQ(Row(2, 70, 80), "xxxxx      ");
  EXPECT_EQ(console.AttributeAt(80, 2), 0x40);
  EXPECT_EQ(console.AttributeAt(74, 2), 0x07);
  EXPECT_EQ(console.CursorColumn(), 75);
}

TEST_F(ConsoleTest, RightEdgeExtensionLeavesTheCursorPastColumn80) {
  console.MoveCursor(80, 25);
  // The edge is at 81 for this one byte, so column 81 does not pass it and nothing wraps or
  // scrolls.
  console.PutCharAtRightEdge('e');
  EXPECT_EQ(console.CharAt(80, 25), 'e');
  EXPECT_EQ(console.CursorColumn(), 81);
  EXPECT_EQ(console.CursorRow(), 25);
  console.PutChar('h');  // not shown; the wrap scrolls
  EXPECT_EQ(console.CharAt(80, 24), 'e');
  EXPECT_EQ(Row(25), std::string(80, ' '));
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 25);
}

TEST_F(ConsoleTest, WaitEventShowsTheScreenFirst) {
  host.Scan(72);
  console.MoveCursor(3, 4);
  // WaitEvent presents the screen before it reads from the host, so the host must have seen the
  // cursor at column 3, row 4.
  EXPECT_EQ(console.WaitEvent(), Event(Key::Extended(72)));
  EXPECT_EQ(host.lastColumn, 3);
  EXPECT_EQ(host.lastRow, 4);
  EXPECT_GE(host.shows, 1);
}

TEST_F(ConsoleTest, EventsComeInTheScriptsOrder) {
  MouseEvent click;
  click.at = {3, 7};
  host.Type("a").Mouse(click).Resized(100, 30).Scan(Scan::kF1);
  EXPECT_EQ(console.WaitEvent(), Event(Key::Character('a')));
  EXPECT_EQ(console.WaitEvent(), Event(click));
  EXPECT_EQ(console.WaitEvent(), Event(Resize{100, 30}));
  EXPECT_EQ(console.WaitEvent(), Event(Key::Extended(static_cast<uint8_t>(Scan::kF1))));
  // A script that has run out throws instead of blocking, so a wait too many ends the test.
  EXPECT_THROW(console.WaitEvent(), ScriptEnded);
}

TEST_F(ConsoleTest, ReadKeyPassesOverMouseAndResize) {
  MouseEvent wheel;
  wheel.kind = MouseEvent::Kind::kWheelDown;
  host.Mouse(wheel).Resized(80, 25).Type("x").Resized(90, 40);
  EXPECT_EQ(ReadKey(console), Key::Character('x'));
  // The count takes in the resize still in the script, so ReadKey stopped right after the key. The
  // next call passes over that resize and runs into the end.
  EXPECT_EQ(host.KeysLeft(), 1u);
  EXPECT_THROW(ReadKey(console), ScriptEnded);
}

TEST_F(ConsoleTest, BreakShowsCaretCAndEndsWith255OnKeyRead) {
  host.Break().Type("abc");
  bool hookRan = false;
  // The action returns here, so the exit comes from ActOnBreak itself, which throws after calling
  // it.
  console.SetBreakAction([&] { hookRan = true; });
  try {
    console.WaitEvent();
    FAIL() << "no exit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  EXPECT_TRUE(hookRan);
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_EQ(Row(1, 1, 2), "^C");
  // "^C" is followed by CR and LF, which takes the cursor to row 2.
  EXPECT_EQ(console.CursorRow(), 2);
}

TEST_F(ConsoleTest, BreakWithoutMarkLeavesScreenAndCursorAlone) {
  host.Break().Type("abc");
  console.PutText("Bild");
  // Without the mark nothing is put on the screen, so "Bild" stays alone and the cursor remains
  // behind it in column 5.
  console.SetBreakMark(false);
  bool hookRan = false;
  console.SetBreakAction([&] { hookRan = true; });
  try {
    console.WaitEvent();
    FAIL() << "no exit";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  EXPECT_TRUE(hookRan);
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_EQ(Row(1, 1, 6), "Bild  ");
  EXPECT_EQ(console.CursorColumn(), 5);
  EXPECT_EQ(console.CursorRow(), 1);
}

TEST_F(ConsoleTest, BreakAtTheRightEdgeLeavesTheEdgeInItsPlace) {
  host.Break();
  host.ReadEvent();  // the break is now pending for the next output
  console.MoveCursor(80, 25);
  EXPECT_THROW(console.PutCharAtRightEdge('!'), ProgramExit);
  // The termination message that follows wraps after column 80 as any text does.
  console.ClearScreen();
  console.MoveCursor(80, 1);
  // Had the break left the edge at 81, this byte would leave the cursor in column 81 of row 1
  // instead of wrapping.
  console.PutChar('x');
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 2);
}

TEST_F(ConsoleTest, BreakAsCtrlCIsAKeyThatStaysAskedUntilTheNextEventOrTaken) {
  console.SetBreakAsCtrlC(true);
  const auto next = [this] { return std::get<Key>(console.WaitEvent()); };
  host.Type("\x03");
  EXPECT_EQ(next(), Key::Character(3));
  EXPECT_FALSE(console.BreakAsked()) << "typed, not a break";
  host.Break();
  EXPECT_EQ(next(), Key::Character(3));
  EXPECT_TRUE(console.BreakAsked());
  EXPECT_TRUE(console.BreakAsked()) << "asking does not forget it";
  host.Type("x");
  EXPECT_EQ(next(), Key::Character('x'));
  EXPECT_FALSE(console.BreakAsked()) << "forgotten at the next event";
  host.Break();
  host.ReadEvent();  // the break is now pending for the next output
  // The output takes the break, keeps it for the next key read and goes on. The following wait
  // gives Ctrl-C before it asks the host, whose script is empty by now.
  console.PutText("a");
  EXPECT_FALSE(console.BreakAsked()) << "only when its key is read";
  EXPECT_EQ(next(), Key::Character(3));
  EXPECT_TRUE(console.TakeBreakAsked());
  EXPECT_FALSE(console.BreakAsked());
  EXPECT_FALSE(console.TakeBreakAsked());
}

TEST(ScreenSnapshotTest, RestoresTwiceWithCursorAndAttribute) {
  ScriptedHost host;
  Console console(host);
  ScreenSnapshot snapshot;
  console.PutText("saved");
  // Set after the text was put, so the saved cells hold 0x07 while the current attribute is 0x1F;
  // both have to come back.
  console.SetAttribute(0x1F);
  snapshot.SaveScreen(console);
  // The second pass shows that restoring does not use up the saved screen.
  for (int pass = 0; pass < 2; ++pass) {
    console.SetAttribute(0x40);
    console.ClearScreen();
    console.PutText("changed");
    snapshot.RestoreScreen(console);
    EXPECT_EQ(console.CharAt(1, 1), 's');
    // "changed" is longer than "saved" and puts its 'e' here, so the blank must come from the
    // saved cells.
    EXPECT_EQ(console.CharAt(6, 1), ' ');
    EXPECT_EQ(console.AttributeAt(1, 1), 0x07);
    EXPECT_EQ(console.CursorColumn(), 6);
    EXPECT_EQ(console.CursorRow(), 1);
    EXPECT_EQ(console.CurrentAttribute(), 0x1F);
  }
}

TEST(ScreenSnapshotTest, ColumnPast80IsNotRestored) {
  ScriptedHost host;
  Console console(host);
  ScreenSnapshot snapshot;
  console.MoveCursor(80, 25);
  // Leaves the cursor in column 81, a position MoveCursor ignores. After the restore the cursor
  // therefore stays at column 5, row 5, while the cells still come back.
  console.PutCharAtRightEdge('x');
  snapshot.SaveScreen(console);
  console.MoveCursor(5, 5);
  snapshot.RestoreScreen(console);
  EXPECT_EQ(console.CursorColumn(), 5);
  EXPECT_EQ(console.CursorRow(), 5);
  EXPECT_EQ(console.CharAt(80, 25), 'x');
}

}  // namespace
}  // namespace kb
