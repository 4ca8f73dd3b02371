#include "widgets/menu_bar.h"

#include <algorithm>
#include <variant>

#include "console/event.h"
#include "console/key.h"
#include "console/screen.h"
#include "widgets/click.h"
#include "widgets/colours.h"

namespace kb {
namespace {

constexpr int kMostItems = 20;

// Writes the instruction row in white on blue.
void DrawPrompt(Console& console, const std::string& prompt) {
  console.MoveCursor(1, kInstructionRow);
  console.SetAttribute(colours::kInstruction);
  console.PutChar(' ');
  console.PutText(prompt);
  console.ClearToLineEnd();
}

// Writes the first count items into the menu row and returns the column where the selected one
// starts.
int DrawChoices(Console& console, const std::vector<std::string>& items, int count, int selection) {
  console.SetAttribute(colours::kStatusRow);
  console.MoveCursor(1, kMenuRow);
  console.PutChar(' ');
  int selectedColumn = console.CursorColumn();
  for (int item = 1; item <= count; ++item) {
    if (item == selection) {
      console.SetAttribute(colours::kSelection);
      selectedColumn = console.CursorColumn();
    } else {
      console.SetAttribute(colours::kStatusRow);
    }
    console.PutText(" [");
    console.PutText(items[static_cast<size_t>(item - 1)]);
    console.PutText("] ");
  }
  console.SetAttribute(colours::kStatusRow);
  console.ClearToLineEnd();
  return selectedColumn;
}

// The item (from 1) whose " [item] " holds the cell, as DrawChoices puts them; 0 for none.
int ItemAt(const std::vector<std::string>& items, int count, Position at) {
  if (at.row != kMenuRow) return 0;
  int column = 2;
  for (int item = 1; item <= count; ++item) {
    const int width = static_cast<int>(items[static_cast<size_t>(item - 1)].size()) + 4;
    if (at.column >= column && at.column < column + width) return item;
    column += width;
  }
  return 0;
}

// The selection after Left or Right, kept within the items.
int StepSelection(int selection, int count, Key key) {
  if (key.Is(Scan::kLeft)) --selection;
  if (key.Is(Scan::kRight)) ++selection;
  if (selection < 1) selection = 1;
  if (selection > count) selection = count;
  return selection;
}

// Asks on the menu bar until Enter, or, when cancellable, until Esc or Ctrl-C.
MenuBarAnswer AskUntilAnswered(Console& console, const std::string& prompt,
                               const std::vector<std::string>& items, int selection,
                               bool cancellable) {
  constexpr uint8_t kCtrlC = 3;
  const int count = std::min(static_cast<int>(items.size()), kMostItems);
  const int savedColumn = console.CursorColumn();
  const int savedRow = console.CursorRow();
  const uint8_t savedAttribute = console.CurrentAttribute();
  DrawPrompt(console, prompt);
  MenuBarAnswer answer;
  Click<int> click;
  for (;;) {
    const int selectedColumn = DrawChoices(console, items, count, selection);
    if (selectedColumn + 1 <= 255)
      console.MoveCursor(static_cast<uint8_t>(selectedColumn + 1), kMenuRow);
    const Event event = console.WaitEvent();
    if (const MouseEvent* mouse = std::get_if<MouseEvent>(&event)) {
      // A press selects the item under it; the release on the same item takes it.
      const int item = ItemAt(items, count, mouse->at);
      const bool clicked = click.Completes(*mouse, item);
      if (mouse->kind == MouseEvent::Kind::kPress && click.Pressed() && item > 0) selection = item;
      if (clicked && item > 0) {
        answer.item = item;
        break;
      }
      continue;
    }
    const Key* typed = std::get_if<Key>(&event);
    if (typed == nullptr) continue;
    const Key key = *typed;
    if (key.IsExtended()) selection = StepSelection(selection, count, key);
    if (key.EndsLikeEnter()) {
      answer.item = selection;
      break;
    }
    if (cancellable && (key.EndsLikeEsc() || key.IsCharacter(kCtrlC))) {
      answer.interrupted = key.IsCharacter(kCtrlC);
      break;
    }
  }
  console.MoveCursor(static_cast<uint8_t>(savedColumn), static_cast<uint8_t>(savedRow));
  console.SetAttribute(savedAttribute);
  return answer;
}

}  // namespace

int ChooseOnMenuBar(Console& console, const std::string& prompt,
                    const std::vector<std::string>& items, int selection) {
  return AskUntilAnswered(console, prompt, items, selection, false).item;
}

MenuBarAnswer AskOnMenuBar(Console& console, const std::string& prompt,
                           const std::vector<std::string>& items, int selection) {
  return AskUntilAnswered(console, prompt, items, selection, true);
}

}  // namespace kb
