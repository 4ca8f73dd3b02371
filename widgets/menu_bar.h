#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key.h"

namespace kb {

// The bottom menu: instruction in row 24, choices in row 25; set by the caller before each use.
struct MenuState {
  std::string MenuPrompt;
  std::array<std::string, 20> MenuItems;
  uint8_t MenuCount = 0;
  uint8_t MenuSelection = 1;
};

// Shows the menu and lets the operator choose with Left, Right and Enter; the choice is left in
// MenuSelection. Cursor and attribute are as before on return.
void RunMenuBar(Console& console, MenuState& menu);

// Runs the menu with this prompt and these choices (CP437, at most 20), `selection` (from 1)
// chosen first; the number of the choice taken.
int ChooseOnMenuBar(Console& console, const std::string& prompt,
                    const std::vector<std::string>& items, int selection);

}  // namespace kb
