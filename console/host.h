#pragma once

#include <cstdint>
#include <optional>

#include "console/event.h"
#include "console/screen.h"

namespace kb {

// What the console needs of the machine it runs on: a screen, a keyboard and a bell.
class Host {
 public:
  virtual ~Host() = default;
  // Brings the shown screen up to date with the console's cells and cursor.
  virtual void Show(const ScreenView& screen) = 0;
  // Waits for the next event: a key, a mouse report (from hosts asked for the mouse), a new
  // window size or the return after a stop; TimeUp when timeoutMs (if given) passed first.
  // Returns nothing at once when a Ctrl-Break is pending (the console then acts on it).
  virtual std::optional<Event> ReadEvent(std::optional<int64_t> timeoutMs) = 0;
  // Waits for the next event without a time-out.
  std::optional<Event> ReadEvent() { return ReadEvent(std::nullopt); }
  // True once for every Ctrl-Break the operator pressed since the last call.
  virtual bool TakeBreak() = 0;
  // Drops every key typed but not yet read.
  virtual void DiscardKeys() = 0;
  virtual void Bell() = 0;
};

}  // namespace kb
