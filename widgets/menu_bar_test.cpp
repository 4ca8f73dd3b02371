/*
 * Checks the menu bar's question from the drawn rows to the returned answer, with keys and mouse
 * events from a ScriptedHost. The bar has one blank in column 1, then each item takes its length
 * plus 4 cells; the expected attributes, cursor columns and mouse hits all rest on this sum. Tests
 * of the drawing let the script run out and catch ScriptEnded, the others let the question be
 * answered. Tests that loop over cases build a new host and console each time, so that no key or
 * cell carries over.
 */
#include "widgets/menu_bar.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using test::AttributeRuns;
using test::FillRow;
using test::PaddedRow;
using test::RowAttributes;
using test::RowChars;

class MenuBarTest : public ::testing::Test {
 protected:
  // Asks with the prompt and the first count of the three items, the first one chosen first.
  int Choose(size_t count = 2) {
    // count may be at most 3, because the iterator range below is taken from this list without a
    // check.
    const std::vector<std::string> all = {"Weiter", "Programmabbruch", "Nochmal"};
    return ChooseOnMenuBar(console, "Bitte w\x84hlen Sie:", {all.begin(), all.begin() + count}, 1);
  }

  ScriptedHost host;
  Console console{host};
};

TEST_F(MenuBarTest, DrawsPromptAndChoicesWithFirstSelected) {
  FillRow(console, 24, 0x5A);
  FillRow(console, 25, 0x5A);
  EXPECT_THROW(Choose(), ScriptEnded);
  EXPECT_EQ(RowChars(console, 24), PaddedRow(" Bitte w\x84hlen Sie:"));
  EXPECT_EQ(RowAttributes(console, 24), AttributeRuns({{80, 0x1F}}));
  EXPECT_EQ(RowChars(console, 25), PaddedRow("  [Weiter]  [Programmabbruch] "));
  // The selected item's colour covers its brackets and the blanks around them: 6 letters plus 4
  // makes 10 cells, columns 2-11. Column 1 and the remaining 69 cells have the row's colour.
  EXPECT_EQ(RowAttributes(console, 25), AttributeRuns({{1, 0x70}, {10, 0x4F}, {69, 0x70}}));
  // The selected item starts in column 2 with a blank; the cursor goes one further, onto its
  // bracket.
  EXPECT_EQ(host.lastColumn, 3);
  EXPECT_EQ(host.lastRow, 25);
}

TEST_F(MenuBarTest, RightHighlightsSecondChoiceAndPutsCursorOnItsBracket) {
  host.Scan(Scan::kRight);
  EXPECT_THROW(Choose(), ScriptEnded);
  EXPECT_EQ(RowChars(console, 25), PaddedRow("  [Weiter]  [Programmabbruch] "));
  // Column 1 and the first item's 10 cells come before the second item, which has 15 + 4 = 19
  // cells from column 12 on. Its bracket, and with it the cursor, is in column 13.
  EXPECT_EQ(RowAttributes(console, 25), AttributeRuns({{11, 0x70}, {19, 0x4F}, {50, 0x70}}));
  EXPECT_EQ(host.lastColumn, 13);
  EXPECT_EQ(host.lastRow, 25);
  EXPECT_EQ(console.CharAt(13, 25), '[');
}

// Drawing the prompt and the items moves the cursor and changes the attribute, so both must be put
// back before the return.
TEST_F(MenuBarTest, RestoresCursorAndAttribute) {
  console.MoveCursor(17, 9);
  console.SetAttribute(0x2E);
  host.Scan(Scan::kRight).Enter();
  EXPECT_EQ(Choose(), 2);
  EXPECT_EQ(console.CursorColumn(), 17);
  EXPECT_EQ(console.CursorRow(), 9);
  EXPECT_EQ(console.CurrentAttribute(), 0x2E);
}

struct ChoiceCase {
  const char* name;
  // How many of the three items are offered. PrintTo turns it into an int, since a stream would
  // write a uint8_t as a character.
  uint8_t count;
  std::function<void(ScriptedHost&)> keys;
  // The number of the item returned, counted from 1.
  uint8_t selection;
};

// Shows a failing case by its name and values instead of its raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name << " {count " << int{c.count} << ", selection " << int{c.selection} << "}";
}

class MenuBarChoiceTest : public MenuBarTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MenuBarChoiceTest, LeavesTheChoiceInSelection) {
  const ChoiceCase& c = GetParam();
  c.keys(host);
  EXPECT_EQ(Choose(c.count), c.selection);
  // The key that answers must be the last one read; a question answered too early would leave keys
  // behind.
  EXPECT_EQ(host.KeysLeft(), 0u);
}

// The selection is clamped after each key, not once at the end. In BackFromTheEndAfterClamping
// five Rights give 2, 3, 3, 3, 3 and one Left gives 2; counting on past the end would still leave
// 3 after the Left.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuBarChoiceTest,
    ::testing::Values(
        ChoiceCase{"EnterAtOnce", 2, [](ScriptedHost& h) { h.Enter(); }, 1},
        ChoiceCase{"LeftOnFirstStays", 2, [](ScriptedHost& h) { h.Scan(Scan::kLeft).Enter(); }, 1},
        ChoiceCase{"RightOnLastStays", 2, [](ScriptedHost& h) { h.Scan(Scan::kRight, 3).Enter(); },
                   2},
        ChoiceCase{"RightThenLeft", 2,
                   [](ScriptedHost& h) { h.Scan(Scan::kRight).Scan(Scan::kLeft).Enter(); }, 1},
        ChoiceCase{"ThreeChoicesToTheEnd", 3,
                   [](ScriptedHost& h) { h.Scan(Scan::kRight, 4).Enter(); }, 3},
        ChoiceCase{"BackFromTheEndAfterClamping", 3,
                   [](ScriptedHost& h) { h.Scan(Scan::kRight, 5).Scan(Scan::kLeft).Enter(); }, 2},
        ChoiceCase{"EscAndLettersDoNothing", 2,
                   [](ScriptedHost& h) { h.Esc().Type("x ").Scan(27).Scan(72).Enter(); }, 1},
        ChoiceCase{"ExtendedCode13EndsLikeEnter", 2,
                   [](ScriptedHost& h) { h.Scan(Scan::kRight).Scan(13); }, 2}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(MenuBarTest, AQuestionThatCanBeCancelledLeavesOnEnterEscOrCtrlC) {
  const struct {
    const char* what;
    std::function<void(ScriptedHost&)> keys;
    // Stays 0 for a cancelled question even if Right had moved the selection to 2, because the
    // item is set just when Enter or a click takes it.
    int item;
    // Tells Ctrl-C from Esc; both leave item at 0.
    bool interrupted;
  } cases[] = {
      {"Enter on the first", [](ScriptedHost& h) { h.Enter(); }, 1, false},
      {"Enter on the second", [](ScriptedHost& h) { h.Scan(Scan::kRight).Enter(); }, 2, false},
      {"Esc", [](ScriptedHost& h) { h.Scan(Scan::kRight).Esc(); }, 0, false},
      {"extended code 27 as Esc", [](ScriptedHost& h) { h.Scan(27); }, 0, false},
      {"Ctrl-C", [](ScriptedHost& h) { h.Type("x\x03"); }, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Stands in for the fixture's host, so that KeysLeft counts this case's keys alone.
    ScriptedHost keys;
    Console asked(keys);
    asked.MoveCursor(17, 9);
    asked.SetAttribute(0x2E);
    c.keys(keys);
    const MenuBarAnswer answer = AskOnMenuBar(asked, "Weiter?", {"Ja", "Nein"}, 1);
    EXPECT_EQ(answer.item, c.item);
    EXPECT_EQ(answer.interrupted, c.interrupted);
    EXPECT_EQ(keys.KeysLeft(), 0u);
    // The bar stays on the screen after the answer; the cursor and the attribute are what the call
    // puts back.
    EXPECT_EQ(RowChars(asked, 25), PaddedRow("  [Ja]  [Nein] "));
    EXPECT_EQ(asked.CursorColumn(), 17);
    EXPECT_EQ(asked.CursorRow(), 9);
    EXPECT_EQ(asked.CurrentAttribute(), 0x2E);
  }
}

TEST_F(MenuBarTest, APressAndReleaseOnTheSameItemTakesIt) {
  using K = MouseEvent::Kind;
  // Takes the row before the column, as the event's position does, while MoveCursor takes the
  // column first.
  auto mouse = [](K kind, int row, int column, MouseEvent::Button button) {
    MouseEvent event;
    event.kind = kind;
    event.button = button;
    event.at = {row, column};
    return event;
  };
  constexpr MouseEvent::Button kLeft = MouseEvent::Button::kLeft;
  constexpr MouseEvent::Button kNone = MouseEvent::Button::kNone;
  // "  [Weiter]  [Programmabbruch]  [Nochmal] ": item 1 is columns 2-11, item 2 12-30, item 3
  // 31-41.
  const struct {
    const char* what;
    std::vector<MouseEvent> events;
    // A press moves the selection even if no click follows. In the case that moves off, the press
    // in column 20 selects item 2, the release in column 35 lies on item 3 and takes nothing, and
    // Enter then takes 2.
    int item;      // the item taken: by the click, or else by the Enter that follows
    bool clicked;  // taken by the click, the Enter left over
  } cases[] = {
      {"on the bracket",
       {mouse(K::kPress, 25, 13, kLeft), mouse(K::kRelease, 25, 13, kNone)},
       2,
       true},
      {"on the blank before it",
       {mouse(K::kPress, 25, 31, kLeft), mouse(K::kRelease, 25, 31, kLeft)},
       3,
       true},
      {"on the blank after it",
       {mouse(K::kPress, 25, 11, kLeft), mouse(K::kRelease, 25, 11, kLeft)},
       1,
       true},
      {"moving off cancels; the press selected",
       {mouse(K::kPress, 25, 20, kLeft), mouse(K::kDrag, 25, 35, kLeft),
        mouse(K::kRelease, 25, 35, kLeft)},
       2,
       false},
      {"behind the items, on the prompt, with the right button",
       {mouse(K::kPress, 25, 50, kLeft), mouse(K::kRelease, 25, 50, kLeft),
        mouse(K::kPress, 24, 20, kLeft), mouse(K::kRelease, 24, 20, kLeft),
        mouse(K::kPress, 25, 35, MouseEvent::Button::kRight), mouse(K::kRelease, 25, 35, kNone)},
       1,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHost events;
    Console asked(events);
    for (const MouseEvent& event : c.events) events.Mouse(event);
    // Answers the cases whose events make no click; without it they would end in ScriptEnded.
    events.Enter();
    const std::vector<std::string> items = {"Weiter", "Programmabbruch", "Nochmal"};
    EXPECT_EQ(ChooseOnMenuBar(asked, "Bitte:", items, 1), c.item);
    // A click ends the question before the Enter is read, which leaves that one key in the script.
    EXPECT_EQ(events.KeysLeft(), c.clicked ? 1u : 0u);
  }
  // The question that can be cancelled takes a click as well.
  host.Mouse(mouse(K::kPress, 25, 12, kLeft)).Mouse(mouse(K::kRelease, 25, 12, kLeft));
  // "Ja" takes columns 2-7 and "Nein" columns 8-15, so the click in column 12 falls on item 2.
  const MenuBarAnswer answer = AskOnMenuBar(console, "Weiter?", {"Ja", "Nein"}, 1);
  EXPECT_EQ(answer.item, 2);
  EXPECT_FALSE(answer.interrupted);
}

// ChooseOnMenuBar asks with cancelling turned off, so Ctrl-C and Esc are read and passed over. If
// either ended the question, the result would be 0 and keys would be left.
TEST_F(MenuBarTest, TheDialoguesQuestionIsNotLeftByCtrlC) {
  host.Type("\x03").Esc().Scan(Scan::kRight).Enter();
  EXPECT_EQ(Choose(), 2);
  EXPECT_EQ(host.KeysLeft(), 0u);
}

}  // namespace
}  // namespace kb
