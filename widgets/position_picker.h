#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/key.h"

namespace kb {

// Paints the instruction into row 24 (white on blue) and the info into row 25 (black on grey),
// each cut at the row's end; the cursor is left behind the info.
void StatusPrompt(Console& console, std::string_view instruction, std::string_view info);

// Applies a cursor key to a position in rows 1-23, columns 1-80: the arrows by one cell, Home and
// End to the first and last column, PgUp and PgDn to the first and last row; other keys change
// nothing.
void MovePosition(Key key, uint8_t& column, uint8_t& row);

// Moves the cursor over rows 1-23 with the cursor keys, changing the values in place.
// Returns true for Enter, false for Esc.
bool PositionPicker(Console& console, uint8_t& column, uint8_t& row);

}  // namespace kb
