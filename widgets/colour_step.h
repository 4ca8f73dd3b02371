#pragma once

#include <cstdint>

#include "console/key.h"

namespace kb {

// Changes a colour pair with a cursor key: Left/Right lower/raise the foreground (0-15),
// Down/Up lower/raise the background (0-7); other keys change nothing.
inline void StepColour(uint8_t& foreground, uint8_t& background, Key key) {
  if (key.Is(Scan::kLeft) && foreground > 0) --foreground;
  if (key.Is(Scan::kRight) && foreground < 15) ++foreground;
  if (key.Is(Scan::kDown) && background > 0) --background;
  if (key.Is(Scan::kUp) && background < 7) ++background;
}

}  // namespace kb
