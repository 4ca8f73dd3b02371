#include "widgets/pull_down_menu.h"

#include <algorithm>
#include <variant>

#include "base/cp437.h"
#include "console/event.h"
#include "console/key.h"
#include "console/snapshot.h"
#include "widgets/click.h"
#include "widgets/colours.h"
#include "widgets/painter.h"

namespace kb {
namespace {

constexpr int kBarRow = 1;
constexpr int kFirstTitleColumn = 2;
constexpr int kBoxTop = kBarRow + 1;
constexpr int kKeysGap = 2;  // blanks at least between an entry's label and its keys

constexpr char kMark = '~';

int Width(const std::string& label) {
  return static_cast<int>(ShownLabel(label).size());
}

// Puts a label with its marked letter in the accelerator's attribute; returns the column after.
int PutLabel(Painter& painter, Position at, const std::string& label, uint8_t attribute,
             uint8_t accelerator) {
  bool marked = false;
  for (const char c : label) {
    if (c == kMark && !marked) {
      marked = true;
      continue;
    }
    painter.Put(at, static_cast<uint8_t>(c), marked ? accelerator : attribute);
    marked = false;
    ++at.column;
  }
  return at.column;
}

// The entry that can be chosen from `from` on in the direction (+1 or -1), wrapping round the
// group; -1 when none can.
int EnabledFrom(const MenuGroup& group, int from, int direction) {
  const int count = static_cast<int>(group.entries.size());
  for (int step = 0; step < count; ++step) {
    const int entry = ((from + direction * step) % count + count) % count;
    if (group.entries[static_cast<size_t>(entry)].enabled) return entry;
  }
  return -1;
}

// The entry of the group whose marked letter is the key's, or -1.
int EntryOfLetter(const MenuGroup& group, uint8_t letter) {
  for (size_t entry = 0; entry < group.entries.size(); ++entry)
    if (AcceleratorOf(group.entries[entry].label) == letter) return static_cast<int>(entry);
  return -1;
}

// The group whose title marks the letter, or -1.
int GroupOfLetter(const std::vector<MenuGroup>& groups, uint8_t letter) {
  for (size_t group = 0; group < groups.size(); ++group)
    if (AcceleratorOf(groups[group].title) == letter) return static_cast<int>(group);
  return -1;
}

void DrawBar(Painter& painter, const std::vector<MenuGroup>& groups, const MenuLayout& layout,
             int open) {
  painter.Fill({kBarRow, 1, kBarRow, kColumns}, colours::kStatusRow);
  for (size_t group = 0; group < groups.size(); ++group) {
    const bool chosen = static_cast<int>(group) == open;
    const uint8_t attribute = chosen ? colours::kSelection : colours::kStatusRow;
    const Rect& title = layout.titles[group];
    painter.Fill(title, attribute);
    PutLabel(painter, {kBarRow, title.left + 1}, groups[group].title, attribute,
             chosen ? colours::kChosenAccelerator : colours::kAccelerator);
  }
}

// Draws the open group's box: each entry's label on the left, its keys on the right, the
// highlighted one in the selection's colours, the ones that cannot be chosen dimmed.
void DrawBox(Painter& painter, const MenuGroup& group, const Rect& box, int highlighted) {
  painter.Frame(box, colours::kStatusRow, kSingleFrame);
  for (size_t entry = 0; entry < group.entries.size(); ++entry) {
    const MenuEntry& e = group.entries[entry];
    const int row = box.top + 1 + static_cast<int>(entry);
    const bool chosen = static_cast<int>(entry) == highlighted;
    const uint8_t attribute = chosen       ? colours::kSelection
                              : !e.enabled ? colours::kDimmed
                                           : colours::kStatusRow;
    const uint8_t accelerator = chosen       ? colours::kChosenAccelerator
                                : !e.enabled ? colours::kDimmed
                                             : colours::kAccelerator;
    painter.Fill({row, box.left + 1, row, box.right - 1}, attribute);
    PutLabel(painter, {row, box.left + 2}, e.label, attribute, accelerator);
    painter.PutText({row, box.right - 1 - static_cast<int>(e.keys.size())}, e.keys, attribute);
  }
}

// Draws the bar and the box and puts the cursor on the highlighted entry, or on the title.
void DrawMenu(Console& console, const std::vector<MenuGroup>& groups, const MenuLayout& layout,
              int open, int highlighted) {
  Painter painter(console);
  DrawBar(painter, groups, layout, open);
  DrawBox(painter, groups[static_cast<size_t>(open)], layout.box, highlighted);
  const Rect& title = layout.titles[static_cast<size_t>(open)];
  const int row = highlighted >= 0 ? layout.box.top + 1 + highlighted : kBarRow;
  const int column = highlighted >= 0 ? layout.box.left + 2 : title.left + 1;
  console.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

// The state of the open menu: which group is pulled down, which entry is highlighted (-1 for
// none), and a click under way; it takes keys and mouse events one by one.
struct OpenMenu {
  enum class Outcome { kStay, kClosed, kChosen };  // kChosen: the highlighted entry is taken

  OpenMenu(const std::vector<MenuGroup>& all, MenuPlace start) : groups(all) {
    open = std::clamp(start.group, 0, static_cast<int>(groups.size()) - 1);
    highlighted = EnabledFrom(Group(), start.entry, 1);
  }

  const MenuGroup& Group() const { return groups[static_cast<size_t>(open)]; }

  // Pulls group g down (counted round), its first entry that can be chosen highlighted.
  void OpenGroup(int g) {
    const int count = static_cast<int>(groups.size());
    open = (g % count + count) % count;
    highlighted = EnabledFrom(Group(), 0, 1);
  }

  // Takes the highlighted entry, or the entry given when it can be chosen.
  Outcome Choose(int entry) {
    if (entry < 0 || !Group().entries[static_cast<size_t>(entry)].enabled) return Outcome::kStay;
    highlighted = entry;
    return Outcome::kChosen;
  }

  // Esc closes, Enter takes the highlighted entry, the movement keys move, a letter takes the
  // entry it marks (when it can be chosen) or opens the group it marks.
  Outcome Take(const Key& key) {
    if (key.EndsLikeEsc()) return Outcome::kClosed;
    if (key.EndsLikeEnter()) return Choose(highlighted);
    if (key.IsExtended()) {
      Move(key);
      return Outcome::kStay;
    }
    const uint8_t letter = UpperCaseLetter(key.Character());
    if (const int entry = EntryOfLetter(Group(), letter); entry >= 0) return Choose(entry);
    if (const int g = GroupOfLetter(groups, letter); g >= 0) OpenGroup(g);
    return Outcome::kStay;
  }

  // Left Right to the neighbouring group, Up Down Home End among the entries that can be chosen.
  void Move(const Key& key) {
    if (key.Is(Scan::kLeft)) OpenGroup(open - 1);
    if (key.Is(Scan::kRight)) OpenGroup(open + 1);
    if (highlighted < 0) return;
    const int last = static_cast<int>(Group().entries.size()) - 1;
    if (key.Is(Scan::kUp)) highlighted = EnabledFrom(Group(), highlighted - 1, -1);
    if (key.Is(Scan::kDown)) highlighted = EnabledFrom(Group(), highlighted + 1, 1);
    if (key.Is(Scan::kHome)) highlighted = EnabledFrom(Group(), 0, 1);
    if (key.Is(Scan::kEnd)) highlighted = EnabledFrom(Group(), last, -1);
  }

  // A press highlights the entry under it; a click opens a title, takes an entry, or outside the
  // menu closes it.
  Outcome Take(const MouseEvent& event, const MenuLayout& layout) {
    const MenuHit hit = HitMenu(layout, Group(), event.at);
    const bool clicked = click.Completes(event, hit);
    const bool entry = hit.kind == MenuHit::Kind::kEntry;
    if (event.kind == MouseEvent::Kind::kPress && click.Pressed() && entry &&
        Group().entries[static_cast<size_t>(hit.index)].enabled)
      highlighted = hit.index;
    if (!clicked) return Outcome::kStay;
    if (hit.kind == MenuHit::Kind::kTitle) OpenGroup(hit.index);
    if (hit.kind == MenuHit::Kind::kOutside) return Outcome::kClosed;
    return entry ? Choose(hit.index) : Outcome::kStay;
  }

  const std::vector<MenuGroup>& groups;
  int open = 0;
  int highlighted = -1;
  Click<MenuHit> click;
};

}  // namespace

std::string ShownLabel(const std::string& label) {
  std::string shown = label;
  if (const size_t mark = shown.find(kMark); mark != std::string::npos) shown.erase(mark, 1);
  return shown;
}

uint8_t AcceleratorOf(const std::string& label) {
  const size_t mark = label.find(kMark);
  if (mark == std::string::npos || mark + 1 >= label.size()) return 0;
  return UpperCaseLetter(static_cast<uint8_t>(label[mark + 1]));
}

MenuLayout LayOutMenu(const std::vector<MenuGroup>& groups, int open) {
  MenuLayout layout;
  int column = kFirstTitleColumn;
  for (const MenuGroup& group : groups) {
    const int width = Width(group.title) + 2;
    layout.titles.push_back({kBarRow, column, kBarRow, column + width - 1});
    column += width;
  }
  const MenuGroup& group = groups[static_cast<size_t>(open)];
  int labels = 0;
  int keys = 0;
  for (const MenuEntry& entry : group.entries) {
    labels = std::max(labels, Width(entry.label));
    keys = std::max(keys, static_cast<int>(entry.keys.size()));
  }
  const int inside = 1 + labels + (keys > 0 ? kKeysGap + keys : 0) + 1;
  const int width = std::min(inside + 2, kColumns);
  const int left =
      std::clamp(layout.titles[static_cast<size_t>(open)].left, 1, kColumns - width + 1);
  const int bottom = std::min(kBoxTop + static_cast<int>(group.entries.size()) + 1, kRows);
  layout.box = {kBoxTop, left, bottom, left + width - 1};
  return layout;
}

MenuHit HitMenu(const MenuLayout& layout, const MenuGroup& open, Position at) {
  if (at.row == kBarRow) {
    for (size_t group = 0; group < layout.titles.size(); ++group)
      if (layout.titles[group].Contains(at))
        return {MenuHit::Kind::kTitle, static_cast<int>(group)};
    return {MenuHit::Kind::kBar, 0};
  }
  const Rect& box = layout.box;
  if (!box.Contains(at)) return {};
  const int entry = at.row - box.top - 1;
  if (at.column > box.left && at.column < box.right && at.row > box.top && at.row < box.bottom &&
      entry < static_cast<int>(open.entries.size()))
    return {MenuHit::Kind::kEntry, entry};
  return {MenuHit::Kind::kBox, 0};
}

std::optional<MenuPlace> RunPullDownMenu(Console& console, const std::vector<MenuGroup>& groups,
                                         MenuPlace start) {
  if (groups.empty()) return std::nullopt;
  ScreenSnapshot under;
  under.SaveScreen(console);
  OpenMenu menu(groups, start);
  OpenMenu::Outcome outcome = OpenMenu::Outcome::kStay;
  while (outcome == OpenMenu::Outcome::kStay) {
    const MenuLayout layout = LayOutMenu(groups, menu.open);
    under.RestoreScreen(console);
    DrawMenu(console, groups, layout, menu.open, menu.highlighted);
    const Event event = console.WaitEvent();
    if (console.BreakAsked()) break;
    if (const MouseEvent* mouse = std::get_if<MouseEvent>(&event))
      outcome = menu.Take(*mouse, layout);
    else if (const Key* key = std::get_if<Key>(&event))
      outcome = menu.Take(*key);
  }
  under.RestoreScreen(console);
  if (outcome != OpenMenu::Outcome::kChosen) return std::nullopt;
  return MenuPlace{menu.open, menu.highlighted};
}

}  // namespace kb
