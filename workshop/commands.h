#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/key.h"
#include "widgets/pull_down_menu.h"
#include "workshop/view.h"

namespace kb {

// Every command of the workshop, as its keys and the F10 menu give them.
enum class Command {
  kNextSituation,
  kPreviousSituation,
  kNextWindow,
  kPreviousWindow,
  kMoveUp,
  kMoveDown,
  kMoveLeft,
  kMoveRight,
  kShrinkHeight,
  kGrowHeight,
  kShrinkWidth,
  kGrowWidth,
  kMoveNameUp,
  kMoveNameDown,
  kMoveNameLeft,
  kMoveNameRight,
  kNameEndLeft,
  kNameEndRight,
  kToggleArrows,
  kWindowSteps,
  kTextColours,
  kNameColours,
  kAlignment,
  kSettings,
  kCopyPrevious,
  kArrange,
  kUndo,
  kRedo,
  kSave,
  kFindings,
  kHelp,
  kEnd,
};

// One key that gives a command: a character byte (a letter in upper case, either case typed)
// or an extended key's scan code, in the arrow mode it needs (none: in every mode where no other
// command names the key for that mode).
struct CommandKey {
  bool extended = false;
  uint8_t code = 0;
  std::optional<ArrowMode> mode;
};

// What an arrow command does to the selected window: the part it moves (inside: the window with
// its name field; the corner; the name field; one end of it) by rows and columns.
struct ArrowStep {
  int rows = 0;
  int columns = 0;
  WindowPart part = WindowPart::kInside;
};

// The groups of the F10 menu bar, in the order it shows them.
enum class CommandGroup { kFile, kEdit, kWindow, kPlace, kTemplate, kHelp };

// One command with the keys that give it, their German label, the German help line, and where
// the F10 menu shows it: its group and its short label there, a '~' before the letter that
// chooses it (UTF-8).
struct CommandEntry {
  Command command;
  std::vector<CommandKey> keys;
  const char* keyLabel;
  const char* help;
  std::optional<ArrowStep> arrow;
  CommandGroup group;
  const char* menuLabel;
};

// Every command in the order the F1 help and the F10 menu list them.
const std::vector<CommandEntry>& WorkshopCommands();
// The table's entry of a command.
const CommandEntry& EntryOf(Command command);
// The command a key gives with the arrows in the given mode; nothing for other keys (the
// digits, F10 and the mouse are handled apart).
std::optional<Command> CommandOfKey(Key key, ArrowMode mode);

// The lines of the F1 help (CP437): every command's keys and help line, then the digits, F10
// and the mouse.
std::vector<std::string> HelpLines();
// The F10 menu bar (CP437): each group with its commands in the table's order, their menu labels
// and keys; a command for which `applies` says no is dimmed.
std::vector<MenuGroup> CommandMenu(const std::function<bool(Command)>& applies);
// The command at a place of that menu; nothing for a place the menu does not have.
std::optional<Command> CommandAt(MenuPlace place);

// One cell of the usage text's key summary: keys and what they do (UTF-8), and the commands
// of the table it stands for.
struct KeySummaryCell {
  const char* keys;
  const char* what;
  std::vector<Command> commands;
};
// The cells of the key summary, two to a line (a cell alone on its line spans both columns).
const std::vector<std::vector<KeySummaryCell>>& KeySummaryLines();
// The key summary of the usage text (UTF-8), one line per pair of cells.
std::string KeySummary();

}  // namespace kb
