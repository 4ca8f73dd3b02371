#pragma once

#include <variant>

#include "console/key.h"
#include "console/screen.h"

namespace kb {

// The window took a new size, in cells; the host has already shown the screen anew for it.
struct Resize {
  int columns = kColumns;
  int rows = kRows;
  friend bool operator==(const Resize&, const Resize&) = default;
};

// One thing the host hands over, in the order it happened: a key press, a mouse report, or a
// new window size.
using Event = std::variant<Key, MouseEvent, Resize>;

}  // namespace kb
