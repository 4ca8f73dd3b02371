#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace kb {

// Puts the text centred in the current row (from column 41 - length div 2) and a line break.
void CentredLine(Console& console, std::string_view text);

// The value of a decimal or "$"-hexadecimal text; 0 for anything that is not a number.
int32_t TextToInt(std::string_view text);

}  // namespace kb
