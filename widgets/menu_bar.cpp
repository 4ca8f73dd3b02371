#include "widgets/menu_bar.h"

#include <algorithm>

namespace kb {
namespace {

constexpr uint8_t kPromptAttribute = 0x1F;
constexpr uint8_t kBarAttribute = 0x70;
constexpr uint8_t kSelectedAttribute = 0x4F;

// Writes the instruction row 24 in white on blue.
void DrawPrompt(Console& console, const MenuState& menu) {
  console.MoveCursor(1, 24);
  console.SetAttribute(kPromptAttribute);
  console.PutChar(' ');
  console.PutText(menu.MenuPrompt);
  console.ClearToLineEnd();
}

// Writes the choices into row 25 and returns the column where the selected one starts.
int DrawChoices(Console& console, const MenuState& menu) {
  console.SetAttribute(kBarAttribute);
  console.MoveCursor(1, 25);
  console.PutChar(' ');
  int selectedColumn = console.CursorColumn();
  for (int item = 1; item <= menu.MenuCount && item <= static_cast<int>(menu.MenuItems.size());
       ++item) {
    if (item == menu.MenuSelection) {
      console.SetAttribute(kSelectedAttribute);
      selectedColumn = console.CursorColumn();
    } else {
      console.SetAttribute(kBarAttribute);
    }
    console.PutText(" [");
    console.PutText(menu.MenuItems[item - 1]);
    console.PutText("] ");
  }
  console.SetAttribute(kBarAttribute);
  console.ClearToLineEnd();
  return selectedColumn;
}

// Moves the selection one step for Left or Right and keeps it within the choices.
void ApplyKey(MenuState& menu, Key key) {
  int selection = menu.MenuSelection;
  if (key.Is(Scan::kLeft)) --selection;
  if (key.Is(Scan::kRight)) ++selection;
  if (selection < 1) selection = 1;
  if (selection > menu.MenuCount) selection = menu.MenuCount;
  menu.MenuSelection = static_cast<uint8_t>(selection);
}

}  // namespace

// Shows the menu and lets the operator choose with Left, Right and Enter; the choice is left in
// MenuSelection. Cursor and attribute are as before on return.
void RunMenuBar(Console& console, MenuState& menu) {
  const int savedColumn = console.CursorColumn();
  const int savedRow = console.CursorRow();
  const uint8_t savedAttribute = console.CurrentAttribute();
  DrawPrompt(console, menu);
  Key key = Key::Character(0);
  do {
    const int selectedColumn = DrawChoices(console, menu);
    if (selectedColumn + 1 <= 255) console.MoveCursor(static_cast<uint8_t>(selectedColumn + 1), 25);
    key = ReadKey(console);
    if (key.IsExtended()) ApplyKey(menu, key);
  } while (!key.EndsLikeEnter());
  console.MoveCursor(static_cast<uint8_t>(savedColumn), static_cast<uint8_t>(savedRow));
  console.SetAttribute(savedAttribute);
}

int ChooseOnMenuBar(Console& console, const std::string& prompt,
                    const std::vector<std::string>& items, int selection) {
  MenuState menu;
  menu.MenuPrompt = prompt;
  const size_t count = std::min(items.size(), menu.MenuItems.size());
  std::copy_n(items.begin(), count, menu.MenuItems.begin());
  menu.MenuCount = static_cast<uint8_t>(count);
  menu.MenuSelection = static_cast<uint8_t>(selection);
  RunMenuBar(console, menu);
  return menu.MenuSelection;
}

}  // namespace kb
