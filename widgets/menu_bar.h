#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace kb {

// The menu-bar question: the prompt in row 24, the items in row 25, chosen with Left, Right and
// Enter. Prompt and items are CP437 (at most 20 items); `selection` (from 1) is chosen first.
// Returns the number of the item taken; cursor and attribute are as before on return.
int ChooseOnMenuBar(Console& console, const std::string& prompt,
                    const std::vector<std::string>& items, int selection);

}  // namespace kb
