#pragma once

#include <cstdint>

#include "console/console.h"

namespace kb {

// The one saved copy of the whole screen: cell memory, cursor and attribute.
class ScreenSnapshot {
 public:
  void SaveScreen(const Console& console);
  // Puts the saved picture back; a saved cursor outside the screen is not restored.
  void RestoreScreen(Console& console) const;

 private:
  CellMemory cells_{};
  uint8_t column_ = 1;
  uint8_t row_ = 1;
  uint8_t attribute_ = 0x07;
};

}  // namespace kb
