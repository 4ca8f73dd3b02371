#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/screen.h"

namespace kb {

// Draws a sequence of 80x25 screens with ncursesw on a terminal of the given kind at 80x25
// (xterm-256color, or screen-256color, which lacks "bce"; output into a temporary file) and returns
// the bytes each refresh wrote: the first is the full paint after start, the others the updates
// from one screen to the next. The same 16 colours as the program's (DOS colour c as ANSI colour (0
// 4 2 6 1 5 3 7)[c & 7], bright foregrounds as 8+), the blink bit as A_BLINK, the CP437 glyphs as
// the same Unicode characters, the cursor left where the screen's cursor stands. `recording`, when
// given, receives every byte ncurses wrote.
std::vector<size_t> NcursesRefreshBytes(const std::vector<ScreenView>& screens,
                                        const char* terminal = "xterm-256color",
                                        std::string* recording = nullptr);

}  // namespace kb
