#pragma once

#include <cstdint>

#include "console/console.h"

namespace kb {

// A saved copy of the whole screen (cell memory, cursor and attribute), to put back what a
// window, a check or a preview drew over it.
class ScreenSnapshot {
 public:
  void SaveScreen(const Console& console);
  // Puts the saved picture back; a saved cursor outside the screen is not restored.
  void RestoreScreen(Console& console) const;

 private:
  CellMemory cells_{};
  uint8_t column_ = 1;
  uint8_t row_ = 1;
  uint8_t attribute_ = kDefaultAttribute;  // as a cleared console
};

}  // namespace kb
