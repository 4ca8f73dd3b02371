#pragma once

#include <array>

#include "console/screen.h"
#include "system/console_device.h"

namespace kb {

// The console cell that shows a DOS cell: the glyph's Unicode character (byte 0 as a blank, 255
// as the no-break space) and the attribute byte, which the console lays out as DOS does, without
// the blink bit: the console cannot blink, and shows blinking text in its visible phase on its
// normal background (its bit 7 would brighten the background instead).
ConsoleCell ShownCell(Cell cell);

// The cells of one screen row that changed: columns first..last (1-based) of row.
struct ChangedSpan {
  int row = 0;
  int first = 0;
  int last = 0;
  friend bool operator==(const ChangedSpan&, const ChangedSpan&) = default;
};

// The spans of the rows that differ between the screen shown and the next one, top to bottom:
// one per changed row, from its first to its last changed cell. The count of spans filled.
int ChangedSpans(const Screen& shown, const Screen& next, std::array<ChangedSpan, kRows>& spans);

// The number of rows from the top to the last one that shows something (a glyph, or a background
// other than black): what stays readable of the screen after the end.
int RowsInUse(const Screen& screen);

}  // namespace kb
