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

// The program has the terminal again after a stop (Ctrl-Z, then fg); the host has shown the
// screen anew, and the program may look at what changed meanwhile.
struct Resumed {
  friend bool operator==(const Resumed&, const Resumed&) = default;
};

// The time a wait was given passed without another event.
struct TimeUp {
  friend bool operator==(const TimeUp&, const TimeUp&) = default;
};

// One thing the host hands over, in the order it happened: a key press, a mouse report, a new
// window size, the return after a stop, or the end of a wait's time.
using Event = std::variant<Key, MouseEvent, Resize, Resumed, TimeUp>;

}  // namespace kb
