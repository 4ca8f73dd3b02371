#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key.h"

namespace kb {

// Lets the operator type one line at the cursor; text is the starting value and the result.
void InputField(Console& console, std::string_view prompt, std::string& text, uint8_t maxLength);

}  // namespace kb
