/*
 * Feeds hand-made console records to ConsoleInput and compares the events that come out with the
 * expected DOS keys and mouse events. Records go in through Take, which queues keys and mouse
 * events, while breaks and size changes are asked for separately with TakeBreak and TakeResize.
 * The options given to the constructor decide whether Shift arrows, control keys and the mouse get
 * through, so several tests run the same kind of input with and without them.
 */
#include "windows_console/console_input.h"

#include <gtest/gtest.h>

#include <vector>

namespace kb {
namespace {

using namespace console_record;

// A key press as the console reports it.
ConsoleKeyRecord Press(uint16_t virtualKey, uint16_t scanCode, char16_t character,
                       uint32_t state = 0) {
  // The leading values mean a key going down, counted once; tests that need a release or a repeat
  // change the record afterwards.
  return {true, 1, virtualKey, scanCode, character, state};
}

// Every event the records give, in order.
std::vector<Event> EventsOf(ConsoleInput& input, const std::vector<ConsoleInputRecord>& records) {
  // All records are taken before the first event is read, so the comparison also covers the order
  // in which the queue hands them out.
  for (const ConsoleInputRecord& record : records) input.Take(record);
  std::vector<Event> events;
  while (input.HasEvent()) events.push_back(input.TakeEvent());
  return events;
}

// Turns on Shift arrows, control keys as keys and the mouse together; a default InputOptions has
// them off in these tests.
constexpr InputOptions kWorkshop{true, true, true};

// One record and the events it must give under the options; an empty list means that the record is
// dropped.
struct KeyCase {
  const char* name;
  ConsoleKeyRecord record;
  InputOptions options;
  std::vector<Event> expected;
};

TEST(ConsoleInputTest, KeysGiveTheDosBytesTheTerminalGives) {
  // The extended keys follow from the virtual key, not from the record's scan code: F11 arrives
  // with 0x57 and still gives 133. Shift-Tab carries the character 9, so it has to be recognised
  // before characters are looked at, or it would come out as a plain Tab. A line feed becomes 13
  // and DEL becomes 8. AltGr is right Alt together with left Ctrl, which is why "@" passes while
  // left Alt with "x" does not.
  const KeyCase cases[] = {
      {"letter", Press('A', 0x1E, u'a'), {}, {Key::Character('a')}},
      {"capital with Shift", Press('A', 0x1E, u'A', kShift), {}, {Key::Character('A')}},
      {"umlaut as CP437", Press(0xDE, 0x28, u'\u00e4'), {}, {Key::Character(0x84)}},
      {"sharp s as CP437", Press(0xDB, 0x0C, u'\u00df'), {}, {Key::Character(0xE1)}},
      {"a character CP437 lacks", Press(0, 0, u'\u20ac'), {}, {}},
      {"Enter", Press(0x0D, 0x1C, 13), {}, {Key::Character(kEnterByte)}},
      {"Ctrl-Enter (line feed)", Press(0x0D, 0x1C, 10, kLeftCtrl), {}, {Key::Character(13)}},
      {"Backspace", Press(0x08, 0x0E, 8), {}, {Key::Character(kBackspaceByte)}},
      {"Ctrl-Backspace (DEL)", Press(0x08, 0x0E, 127, kLeftCtrl), {}, {Key::Character(8)}},
      {"Esc at once", Press(0x1B, 0x01, 27), {}, {Key::Character(kEscByte)}},
      {"Tab", Press(kVkTab, 0x0F, 9), {}, {Key::Character(9)}},
      {"Shift-Tab", Press(kVkTab, 0x0F, 9, kShift), {}, {Key::Extended(15)}},
      {"Up", Press(kVkUp, 0x48, 0, kEnhancedKey), {}, {Key::Extended(0x48)}},
      {"Up on the keypad", Press(kVkUp, 0x48, 0), {}, {Key::Extended(0x48)}},
      {"Down", Press(kVkDown, 0x50, 0), {}, {Key::Extended(0x50)}},
      {"Left", Press(kVkLeft, 0x4B, 0), {}, {Key::Extended(0x4B)}},
      {"Right", Press(kVkRight, 0x4D, 0), {}, {Key::Extended(0x4D)}},
      {"Home", Press(kVkHome, 0x47, 0), {}, {Key::Extended(0x47)}},
      {"End", Press(kVkEnd, 0x4F, 0), {}, {Key::Extended(0x4F)}},
      {"PgUp", Press(kVkPrior, 0x49, 0), {}, {Key::Extended(0x49)}},
      {"PgDn", Press(kVkNext, 0x51, 0), {}, {Key::Extended(0x51)}},
      {"Insert", Press(kVkInsert, 0x52, 0), {}, {Key::Extended(0x52)}},
      {"Delete", Press(kVkDelete, 0x53, 0), {}, {Key::Extended(0x53)}},
      {"F1", Press(kVkF1, 0x3B, 0), {}, {Key::Extended(0x3B)}},
      {"F2", Press(kVkF1 + 1, 0x3C, 0), {}, {Key::Extended(0x3C)}},
      {"F10", Press(kVkF1 + 9, 0x44, 0), {}, {Key::Extended(0x44)}},
      {"F11 with the DOS code 133", Press(kVkF1 + 10, 0x57, 0), {}, {Key::Extended(133)}},
      {"F12 with the DOS code 134", Press(kVkF12, 0x58, 0), {}, {Key::Extended(134)}},
      {"Shift-F1 is F1", Press(kVkF1, 0x3B, 0, kShift), {}, {Key::Extended(0x3B)}},
      {"Ctrl-Up is Up", Press(kVkUp, 0x48, 0, kLeftCtrl), {}, {Key::Extended(0x48)}},
      {"Shift-Up without Shift arrows", Press(kVkUp, 0x48, 0, kShift), {}, {Key::Extended(0x48)}},
      {"Shift-Up", Press(kVkUp, 0x48, 0, kShift), kWorkshop, {Key::Extended(0xF0)}},
      {"Shift-Down", Press(kVkDown, 0x50, 0, kShift), kWorkshop, {Key::Extended(0xF1)}},
      {"Shift-Left", Press(kVkLeft, 0x4B, 0, kShift), kWorkshop, {Key::Extended(0xF2)}},
      {"Shift-Right", Press(kVkRight, 0x4D, 0, kShift), kWorkshop, {Key::Extended(0xF3)}},
      {"Shift-PgDn stays PgDn", Press(kVkNext, 0x51, 0, kShift), kWorkshop, {Key::Extended(0x51)}},
      {"Shift alone", Press(kVkShift, 0x2A, 0, kShift), {}, {}},
      {"Ctrl alone", Press(kVkControl, 0x1D, 0, kLeftCtrl), {}, {}},
      {"Alt alone", Press(kVkMenu, 0x38, 0, kLeftAlt), {}, {}},
      {"Alt with a letter is dropped", Press('X', 0x2D, u'x', kLeftAlt), {}, {}},
      {"AltGr makes @", Press('Q', 0x10, u'@', kRightAlt | kLeftCtrl), {}, {Key::Character('@')}},
      {"Ctrl-S", Press('S', 0x1F, 19, kLeftCtrl), {}, {Key::Character(19)}},
      {"Ctrl-C as a key", Press('C', 0x2E, 3, kLeftCtrl), kWorkshop, {Key::Character(3)}},
      {"Ctrl-Z as a key", Press('Z', 0x2C, 26, kLeftCtrl), kWorkshop, {Key::Character(26)}},
      {"Ctrl-Z without control keys", Press('Z', 0x2C, 26, kLeftCtrl), {}, {}},
  };
  for (const KeyCase& c : cases) {
    // A new object for every case keeps queued events and breaks from reaching the next one.
    ConsoleInput input(c.options);
    EXPECT_EQ(EventsOf(input, {c.record}), c.expected) << c.name;
    // Holds for the Ctrl-C case too, because it runs with control keys taken as keys.
    EXPECT_FALSE(input.TakeBreak()) << c.name;
  }
}

// The release of "a" carries a character and is still ignored; a release counts when it is the Alt
// key's and has a character. U+00E4 then comes out as the CP437 byte 0x84.
TEST(ConsoleInputTest, ReleasesMakeNoKeyButAnAltNumberEndsOnTheRelease) {
  ConsoleInput input;
  ConsoleKeyRecord release = Press('A', 0x1E, u'a');
  release.down = false;
  // Alt + 0228 on the keypad: the character comes with the release of Alt.
  ConsoleKeyRecord altUp{false, 1, kVkMenu, 0x38, u'\u00e4', 0};
  EXPECT_EQ(EventsOf(input, {release, altUp}), std::vector<Event>{Key::Character(0x84)});
}

TEST(ConsoleInputTest, ARepeatedKeyCountsAsOften) {
  ConsoleInput input;
  ConsoleKeyRecord held = Press(kVkRight, 0x4D, 0);
  // One record with a count of 3 must give three separate events, not one event with a count.
  held.repeat = 3;
  EXPECT_EQ(EventsOf(input, {held}), std::vector<Event>(3, Key::Extended(0x4D)));
}

TEST(ConsoleInputTest, CtrlCIsABreakUnlessTheProgramTakesItAsAKey) {
  ConsoleInput dialogue;
  // Without control keys as keys the character 3 goes into the break state and leaves the event
  // queue empty; the first TakeBreak clears it, so the second is false.
  EXPECT_TRUE(EventsOf(dialogue, {Press('C', 0x2E, 3, kLeftCtrl)}).empty());
  EXPECT_TRUE(dialogue.TakeBreak());
  EXPECT_FALSE(dialogue.TakeBreak());
  dialogue.TypeCtrlC();  // a Ctrl-Break from the control handler
  EXPECT_TRUE(dialogue.TakeBreak());

  ConsoleInput workshop(kWorkshop);
  // The same call now queues a key with byte 3 and raises no break, so a control event and a typed
  // Ctrl-C are treated alike.
  workshop.TypeCtrlC();
  EXPECT_FALSE(workshop.TakeBreak());
  EXPECT_EQ(EventsOf(workshop, {}), std::vector<Event>{Key::Character(3)});
}

// A mouse report at a 0-based cell.
ConsoleMouseRecord Mouse(int column, int row, uint32_t buttons, uint32_t flags = 0,
                         uint32_t state = 0) {
  // The record has the modifier state before the flags, the reverse of this function's parameters,
  // so the two are swapped here.
  return {column, row, buttons, state, flags};
}

// Builds an expected event from a 1-based row and column, in that order, whereas Mouse takes the
// column first and counts from 0. The modifiers keep their defaults.
MouseEvent Report(MouseEvent::Kind kind, MouseEvent::Button button, int row, int column) {
  MouseEvent event;
  event.kind = kind;
  event.button = button;
  event.at = {row, column};
  return event;
}

TEST(ConsoleInputTest, APressDragAndReleaseBecomeMouseEventsInScreenCells) {
  using K = MouseEvent::Kind;
  using B = MouseEvent::Button;
  ConsoleInput input(kWorkshop);
  // Column 4, row 2 becomes row 3, column 5. The moves with the left button unchanged are drags,
  // the report with no button is the release, and the last move gives nothing because no button is
  // held.
  const std::vector<Event> events = EventsOf(
      input, {Mouse(4, 2, kLeftButton), Mouse(5, 2, kLeftButton, kMouseMoved),
              Mouse(6, 3, kLeftButton, kMouseMoved), Mouse(6, 3, 0), Mouse(9, 9, 0, kMouseMoved)});
  EXPECT_EQ(events, (std::vector<Event>{
                        Report(K::kPress, B::kLeft, 3, 5), Report(K::kDrag, B::kLeft, 3, 6),
                        Report(K::kDrag, B::kLeft, 4, 7), Report(K::kRelease, B::kLeft, 4, 7)}));
}

TEST(ConsoleInputTest, ButtonsWheelDoubleClicksAndModifiers) {
  using K = MouseEvent::Kind;
  using B = MouseEvent::Button;
  ConsoleInput input(kWorkshop);
  MouseEvent withShift = Report(K::kPress, B::kRight, 1, 1);
  withShift.shift = true;
  withShift.control = true;
  // The upper half of the button value is the signed wheel distance: 120 is up, and 0xFF88 read as
  // 16 bits is -120, so down. The horizontal wheel makes no event. The double click gives an
  // ordinary press, since the release before it cleared the held button. Shift and right Ctrl mark
  // just the first press, because its release comes with no modifier state.
  const std::vector<Event> events = EventsOf(
      input, {Mouse(0, 0, kRightButton, 0, kShift | kRightCtrl), Mouse(0, 0, 0),
              Mouse(1, 1, kMiddleButton), Mouse(1, 1, 0), Mouse(2, 2, kLeftButton), Mouse(2, 2, 0),
              Mouse(2, 2, kLeftButton, kDoubleClick), Mouse(2, 2, 0),
              Mouse(3, 3, 120u << 16, kMouseWheeled), Mouse(3, 3, 0xFF88u << 16, kMouseWheeled),
              Mouse(3, 3, 120u << 16, kMouseHorizontallyWheeled)});
  EXPECT_EQ(events,
            (std::vector<Event>{
                withShift, Report(K::kRelease, B::kRight, 1, 1),
                Report(K::kPress, B::kMiddle, 2, 2), Report(K::kRelease, B::kMiddle, 2, 2),
                Report(K::kPress, B::kLeft, 3, 3), Report(K::kRelease, B::kLeft, 3, 3),
                Report(K::kPress, B::kLeft, 3, 3), Report(K::kRelease, B::kLeft, 3, 3),
                Report(K::kWheelUp, B::kNone, 4, 4), Report(K::kWheelDown, B::kNone, 4, 4)}));
}

TEST(ConsoleInputTest, TheMouseIsOnlyReadWhereAskedFor) {
  ConsoleInput input;
  // With the mouse off, TakeMouse returns before it looks at the buttons, so neither the press nor
  // the release is queued.
  EXPECT_TRUE(EventsOf(input, {Mouse(1, 1, kLeftButton), Mouse(1, 1, 0)}).empty());
}

TEST(ConsoleInputTest, ASizeRecordIsTakenOnceAndMakesNoKey) {
  ConsoleInput input;
  // The size record sets a flag instead of queueing an event, and the other record matches no
  // branch of Take. The first TakeResize clears the flag, so the second finds nothing new.
  EXPECT_TRUE(EventsOf(input, {ConsoleSizeRecord{70, 20}, ConsoleOtherRecord{}}).empty());
  EXPECT_TRUE(input.TakeResize());
  EXPECT_FALSE(input.TakeResize());
}

}  // namespace
}  // namespace kb
