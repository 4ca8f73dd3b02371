#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace kb {

// The menu-bar question: the prompt in row 24, the items in row 25, chosen with Left, Right and
// Enter. Prompt and items are CP437 (at most 20 items); `selection` (from 1) is chosen first.
// A left press on an item selects it, and the release on the same item takes it. Returns the
// number of the item taken; cursor and attribute are as before on return.
int ChooseOnMenuBar(Console& console, const std::string& prompt,
                    const std::vector<std::string>& items, int selection);

// How a question that can be cancelled was answered.
struct MenuBarAnswer {
  int item = 0;              // the item taken (from 1); 0 when the question was cancelled
  bool interrupted = false;  // cancelled with Ctrl-C (byte 3) rather than Esc
};

// ChooseOnMenuBar for a question that can be cancelled: Esc and Ctrl-C leave it without an item.
MenuBarAnswer AskOnMenuBar(Console& console, const std::string& prompt,
                           const std::vector<std::string>& items, int selection);

}  // namespace kb
