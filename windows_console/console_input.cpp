#include "windows_console/console_input.h"

#include "base/cp437.h"

namespace kb {
namespace {

using namespace console_record;

// The DOS scan code of a key without a character, by its virtual key; 0 for none.
uint8_t ScanOfVirtualKey(uint16_t virtualKey) {
  switch (virtualKey) {
    case kVkUp:
      return static_cast<uint8_t>(Scan::kUp);
    case kVkDown:
      return static_cast<uint8_t>(Scan::kDown);
    case kVkLeft:
      return static_cast<uint8_t>(Scan::kLeft);
    case kVkRight:
      return static_cast<uint8_t>(Scan::kRight);
    case kVkHome:
      return static_cast<uint8_t>(Scan::kHome);
    case kVkEnd:
      return static_cast<uint8_t>(Scan::kEnd);
    case kVkPrior:
      return static_cast<uint8_t>(Scan::kPageUp);
    case kVkNext:
      return static_cast<uint8_t>(Scan::kPageDown);
    case kVkInsert:
      return static_cast<uint8_t>(Scan::kInsert);
    case kVkDelete:
      return static_cast<uint8_t>(Scan::kDelete);
    default:
      if (virtualKey >= kVkF1 && virtualKey <= kVkF12)
        return static_cast<uint8_t>(FunctionKey(virtualKey - kVkF1 + 1));
      return 0;
  }
}

// The Shift variant of a cursor key's scan code, or the code itself for any other key.
uint8_t ShiftedArrow(uint8_t scan) {
  switch (static_cast<Scan>(scan)) {
    case Scan::kUp:
      return static_cast<uint8_t>(Scan::kShiftUp);
    case Scan::kDown:
      return static_cast<uint8_t>(Scan::kShiftDown);
    case Scan::kLeft:
      return static_cast<uint8_t>(Scan::kShiftLeft);
    case Scan::kRight:
      return static_cast<uint8_t>(Scan::kShiftRight);
    default:
      return scan;
  }
}

// Alt held with a character, which the terminal drops whole; AltGr (right Alt with left Ctrl,
// as Windows reports it) makes the characters of German keyboards, "@", "{", "\" and more.
bool AltWithCharacter(uint32_t state) {
  const bool altGr = (state & kRightAlt) != 0 && (state & kLeftCtrl) != 0;
  return (state & (kLeftAlt | kRightAlt)) != 0 && !altGr;
}

}  // namespace

void ConsoleInput::Take(const ConsoleInputRecord& record) {
  if (const auto* key = std::get_if<ConsoleKeyRecord>(&record))
    TakeKey(*key);
  else if (const auto* mouse = std::get_if<ConsoleMouseRecord>(&record))
    TakeMouse(*mouse);
  else if (std::holds_alternative<ConsoleSizeRecord>(record))
    resized_ = true;
}

// A key press, repeated as often as the console counted it; releases make no key, except the
// release of Alt that ends a character typed as Alt + digits on the keypad.
void ConsoleInput::TakeKey(const ConsoleKeyRecord& key) {
  if (!key.down) {
    if (key.virtualKey == kVkMenu && key.character != 0) TakeCharacter(key.character, 0);
    return;
  }
  const int times = key.repeat > 0 ? key.repeat : 1;
  for (int i = 0; i < times; ++i) {
    if (key.virtualKey == kVkTab && (key.controlState & kShift) != 0) {
      queue_.Put(Key::Extended(static_cast<uint8_t>(Scan::kShiftTab)));
    } else if (key.character != 0) {
      TakeCharacter(key.character, key.controlState);
    } else if (uint8_t scan = ScanOfVirtualKey(key.virtualKey); scan != 0) {
      if (options_.shiftArrows && (key.controlState & kShift) != 0) scan = ShiftedArrow(scan);
      queue_.Put(Key::Extended(scan));
    }
  }
}

// A typed character, as the terminal's decoder takes the same byte: Ctrl-C and Ctrl-Z by the
// program's wish, Enter and Backspace in their DOS bytes, everything else as its CP437 byte
// (dropped when code page 437 has none).
void ConsoleInput::TakeCharacter(char16_t character, uint32_t controlState) {
  if (AltWithCharacter(controlState)) return;
  switch (character) {
    case 3:
      TypeCtrlC();
      return;
    case 26:
      if (options_.controlKeysAsKeys) queue_.Put(Key::Character(26));
      return;
    case 10:
      queue_.Put(Key::Character(kEnterByte));
      return;
    case 127:
      queue_.Put(Key::Character(kBackspaceByte));
      return;
    default:
      break;
  }
  const int byte = Cp437FromCodePoint(character);
  if (byte > 0) queue_.Put(Key::Character(static_cast<uint8_t>(byte)));
}

void ConsoleInput::TakeMouse(const ConsoleMouseRecord& mouse) {
  if (!options_.mouse) return;
  if ((mouse.flags & kMouseWheeled) != 0) {
    const auto distance = static_cast<int16_t>(mouse.buttons >> 16);
    PutMouse(distance > 0 ? MouseEvent::Kind::kWheelUp : MouseEvent::Kind::kWheelDown,
             MouseEvent::Button::kNone, mouse);
    return;
  }
  if ((mouse.flags & kMouseHorizontallyWheeled) != 0) return;
  constexpr struct {
    uint32_t bit;
    MouseEvent::Button button;
  } kButtons[] = {{kLeftButton, MouseEvent::Button::kLeft},
                  {kMiddleButton, MouseEvent::Button::kMiddle},
                  {kRightButton, MouseEvent::Button::kRight}};
  const uint32_t held = mouse.buttons & (kLeftButton | kMiddleButton | kRightButton);
  // The second click of a double click comes with a flag of its own: a press like any other.
  const uint32_t pressed = held & ~buttons_;
  const uint32_t released = buttons_ & ~held;
  buttons_ = held;
  for (const auto& b : kButtons)
    if ((released & b.bit) != 0) PutMouse(MouseEvent::Kind::kRelease, b.button, mouse);
  for (const auto& b : kButtons)
    if ((pressed & b.bit) != 0) PutMouse(MouseEvent::Kind::kPress, b.button, mouse);
  // Motion counts only while a button is held, as the terminal reports it (1002).
  if (pressed == 0 && released == 0 && held != 0 && (mouse.flags & kMouseMoved) != 0) {
    for (const auto& b : kButtons)
      if ((held & b.bit) != 0) {
        PutMouse(MouseEvent::Kind::kDrag, b.button, mouse);
        break;
      }
  }
}

void ConsoleInput::PutMouse(MouseEvent::Kind kind, MouseEvent::Button button,
                            const ConsoleMouseRecord& at) {
  MouseEvent event;
  event.kind = kind;
  event.button = button;
  event.at = {at.row + 1, at.column + 1};
  event.shift = (at.controlState & kShift) != 0;
  event.alt = (at.controlState & (kLeftAlt | kRightAlt)) != 0;
  event.control = (at.controlState & (kLeftCtrl | kRightCtrl)) != 0;
  queue_.Put(event);
}

bool ConsoleInput::TakeResize() {
  const bool resized = resized_;
  resized_ = false;
  return resized;
}

}  // namespace kb
