#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace kb {

// One entry of a pull-down menu: its label (CP437, a '~' before the letter that chooses it),
// the keys that give the same elsewhere (CP437, shown on the right), and whether it can be
// chosen now; an entry that cannot is drawn dimmed.
struct MenuEntry {
  std::string label;
  std::string keys;
  bool enabled = true;
};

// One group of the menu bar: its title (CP437, a '~' before the letter that opens it) and the
// entries it pulls down (at most 21).
struct MenuGroup {
  std::string title;
  std::vector<MenuEntry> entries;
};

// Where an entry stands in the menu: the group and the entry in it, both counted from 0.
struct MenuPlace {
  int group = 0;
  int entry = 0;
  friend bool operator==(const MenuPlace&, const MenuPlace&) = default;
};

// What a screen cell of the open menu belongs to: a group's title in row 1, an entry of the
// pulled-down group, the rest of the bar or the box, or nothing of the menu.
struct MenuHit {
  enum class Kind { kOutside, kBar, kTitle, kBox, kEntry };
  Kind kind = Kind::kOutside;
  int index = 0;  // the group of a title, the entry of an entry
  friend bool operator==(const MenuHit&, const MenuHit&) = default;
};

// Where the parts of the menu stand while one group is pulled down: each title's cells in row 1
// and the box of the open group (its frame included; the entries are its rows inside).
struct MenuLayout {
  std::vector<Rect> titles;
  Rect box;
};

// The layout with group `open` pulled down: the titles from column 3 on, the box under its
// title, moved left where it would pass column 80.
MenuLayout LayOutMenu(const std::vector<MenuGroup>& groups, int open);

// What lies under a cell in that layout.
MenuHit HitMenu(const MenuLayout& layout, const MenuGroup& open, Position at);

// The label without its '~' and the letter after it (upper case; 0 when none is marked).
std::string ShownLabel(const std::string& label);
uint8_t AcceleratorOf(const std::string& label);

// The menu bar in row 1 with group start.group pulled down and its entry start.entry (or the
// next one that can be chosen) highlighted. Left Right change the group (wrapping), Up Down
// Home End move among the entries that can be chosen, Enter takes the highlighted one; a letter
// takes the open group's entry it marks, or else opens the group it marks; a left press and
// release on the same title opens it, on the same entry takes it. Dimmed entries are never
// highlighted nor taken. Esc, a Ctrl-Break asked as Ctrl-C, or a click outside the menu close
// it without a choice. The screen under it is put back (cells, cursor and attribute).
std::optional<MenuPlace> RunPullDownMenu(Console& console, const std::vector<MenuGroup>& groups,
                                         MenuPlace start = {});

}  // namespace kb
