#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace kb {

// Draws a double frame in black on grey along the rectangle's edge, the title (CP437) in its top
// edge two cells in; the inside is left as it is.
void DrawWindowFrame(Console& console, const Rect& edge, std::string_view title);

// Shows the lines (CP437) in a framed window in the middle of the screen, the title in its top
// edge; a line wider than the screen is wrapped at blanks. Up Down PgUp PgDn Home End and the
// mouse wheel scroll when there are more lines than fit. Esc or Enter close it and put the screen
// under it back (cells, cursor and attribute).
void ShowTextWindow(Console& console, std::string_view title,
                    const std::vector<std::string>& lines);

// Lets the operator choose one of the items (CP437) in the same window, starting on item
// `start`: Up Down Home End PgUp PgDn and the wheel move the highlight. Returns the item's index
// on Enter or a left click on it, -1 on Esc (and for no items); the screen under it is put back.
int ChooseFromList(Console& console, std::string_view title, const std::vector<std::string>& items,
                   int start);

}  // namespace kb
