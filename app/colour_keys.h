#pragma once

#include <cstdint>

namespace kb {

// Changes a colour pair with a cursor key's scan code: Left/Right lower/raise the foreground
// (0-15), Down/Up lower/raise the background (0-7); other codes change nothing.
inline void StepColour(uint8_t& foreground, uint8_t& background, uint8_t scan) {
  if (scan == 75 && foreground > 0) --foreground;
  if (scan == 77 && foreground < 15) ++foreground;
  if (scan == 80 && background > 0) --background;
  if (scan == 72 && background < 7) ++background;
}

}  // namespace kb
