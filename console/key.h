#pragma once

#include <cstdint>

#include "console/screen.h"

namespace kb {

class Console;

// The scan codes of the keys without a character, as the DOS keyboard reports them after a 0.
enum class Scan : uint8_t {
  kShiftTab = 15,
  kF1 = 59,
  kF2 = 60,
  kF3 = 61,
  kF4 = 62,
  kF5 = 63,
  kF6 = 64,
  kF7 = 65,
  kF8 = 66,
  kF9 = 67,
  kF10 = 68,
  kHome = 71,
  kUp = 72,
  kPageUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPageDown = 81,
  kInsert = 82,
  kDelete = 83,
  kF11 = 133,
  kF12 = 134,
  // Keys the DOS keyboard reports with the plain arrow's code and a shift state; this program
  // gives them codes of its own, above every DOS scan code.
  kShiftUp = 0xF0,
  kShiftDown = 0xF1,
  kShiftLeft = 0xF2,
  kShiftRight = 0xF3,
};

// The scan code of function key F1-F12 (n = 1-12).
constexpr Scan FunctionKey(int n) {
  return static_cast<Scan>(n <= 10 ? static_cast<int>(Scan::kF1) + n - 1
                                   : static_cast<int>(Scan::kF11) + n - 11);
}

// One report of the mouse, in screen cells (row 1-25, column 1-80 on the console's screen;
// a report beyond them keeps its real cell).
struct MouseEvent {
  enum class Kind : uint8_t { kPress, kDrag, kRelease, kWheelUp, kWheelDown };
  enum class Button : uint8_t { kLeft, kMiddle, kRight, kNone };
  Kind kind = Kind::kPress;
  Button button = Button::kLeft;
  Position at;
  bool shift = false;
  bool alt = false;
  bool control = false;
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// The character bytes with a meaning of their own.
inline constexpr uint8_t kBackspaceByte = 8;
inline constexpr uint8_t kEnterByte = 13;
inline constexpr uint8_t kEscByte = 27;

// One key press as the DOS keyboard gives it: a character byte, or an extended key (the byte 0)
// with its scan code.
class Key {
 public:
  static constexpr Key Character(uint8_t byte) { return Key(byte, 0); }
  static constexpr Key Extended(uint8_t scan) { return Key(0, scan); }

  bool IsExtended() const { return character_ == 0; }
  // The character byte; 0 for an extended key.
  uint8_t Character() const { return character_; }
  // The scan code of an extended key; 0 for a character.
  uint8_t ScanCode() const { return scan_; }
  bool Is(Scan scan) const { return IsExtended() && scan_ == static_cast<uint8_t>(scan); }
  bool IsCharacter(uint8_t byte) const { return !IsExtended() && character_ == byte; }

  // Enter, or an extended key with scan code 13: the dialogue's loops test the last byte of the
  // two-step DOS read, so such a key ends an input, a menu or a choice just as Enter does; no
  // decoded terminal key has this code, but a DOS keyboard could send it.
  bool EndsLikeEnter() const { return LastByte() == kEnterByte; }
  // Esc, or an extended key with scan code 27, which ends a position pick as Esc does (as
  // EndsLikeEnter, for the same reason).
  bool EndsLikeEsc() const { return LastByte() == kEscByte; }

  friend constexpr bool operator==(Key, Key) = default;

 private:
  constexpr Key(uint8_t character, uint8_t scan) : character_(character), scan_(scan) {}
  // The last byte the two-step DOS read took: the character, or the scan code.
  uint8_t LastByte() const { return IsExtended() ? scan_ : character_; }
  uint8_t character_;
  uint8_t scan_;
};

// Waits for the next key, passing over the mouse reports and new window sizes before it: the
// dialogue's widgets take keys only.
Key ReadKey(Console& console);

}  // namespace kb
