#pragma once

#include <cstdint>

#include "console/screen.h"

namespace kb {

// The attributes the programs draw their own screens in, by what they are for.
namespace colours {

// Grey on black: the dialogue's text and every cleared screen.
inline constexpr uint8_t kNormal = kDefaultAttribute;
// Bright white on black: the text being typed into an input field.
inline constexpr uint8_t kInput = 0x0F;
// White on blue: an instruction row, a menu's prompt, a highlighted line or field.
inline constexpr uint8_t kInstruction = 0x1F;
// Black on grey: status rows, menu bars, framed windows.
inline constexpr uint8_t kStatusRow = 0x70;
// White on red: the chosen item of a menu bar, a message about an error.
inline constexpr uint8_t kSelection = 0x4F;
// White on green: a note that something was done.
inline constexpr uint8_t kDone = 0x2F;
// White on brown: a hint worth a look.
inline constexpr uint8_t kHint = 0x6F;
// Dark grey on grey: a menu entry that cannot be chosen now.
inline constexpr uint8_t kDimmed = 0x78;
// Red on grey: the letter that chooses a menu's entry or group.
inline constexpr uint8_t kAccelerator = 0x74;
// Yellow on red: that letter in the highlighted entry or group.
inline constexpr uint8_t kChosenAccelerator = 0x4E;

// The marking of a selected cell: every colour bit turned over (0x07 becomes 0x78), the blink bit
// kept, so that the marked cell differs from its own colours on any background and its glyph
// stays readable.
constexpr uint8_t Marked(uint8_t attribute) {
  return static_cast<uint8_t>(attribute ^ 0x7F);
}

}  // namespace colours
}  // namespace kb
