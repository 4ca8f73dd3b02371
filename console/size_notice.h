#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "console/event.h"

namespace kb {

// The German notice a window smaller than 80x25 shows instead of the screen, asking to enlarge
// it, broken into lines at the blanks for the window's width so that no word is cut at its edge.
// Held in a buffer of its own: making it allocates nothing.
class SizeNotice {
 public:
  // The notice for a window of this many columns and rows (columns 0: not known, 80 taken).
  SizeNotice(int columns, int rows);

  int LineCount() const { return lineCount_; }
  // One line of the notice (UTF-8), 0 first.
  std::string_view Line(int index) const;

 private:
  static constexpr int kMaxLines = 16;
  std::array<char, 160> text_{};
  std::array<size_t, kMaxLines + 1> starts_{};  // where each line begins in text_, then the end
  int lineCount_ = 0;
};

// Drops every event waiting in events (a host's input: HasEvent, TakeEvent) while the size
// notice stands, as the screen cannot be seen; true when a Ctrl-C was among them (a key where the
// program takes Ctrl-C as a key), which then ends the run.
template <typename Events>
bool DropEventsBehindNotice(Events& events) {
  constexpr uint8_t kCtrlC = 3;
  bool ctrlC = false;
  while (events.HasEvent()) {
    const Event event = events.TakeEvent();
    const Key* key = std::get_if<Key>(&event);
    if (key != nullptr && key->IsCharacter(kCtrlC)) ctrlC = true;
  }
  return ctrlC;
}

}  // namespace kb
