#pragma once

#include <cstdint>

#include "console/key.h"
#include "console/screen.h"

namespace kb {

// What the console needs of the machine it runs on: a screen, a keyboard and a bell.
class Host {
 public:
  virtual ~Host() = default;
  // Brings the shown screen up to date with the console's cells and cursor.
  virtual void Show(const ScreenView& screen) = 0;
  // Waits for the next DOS key byte: a character, or 0 followed by a scan code on the next call.
  // Returns at once when a Ctrl-Break is pending (the console then acts on it).
  virtual uint8_t ReadKey() = 0;
  // True once for every Ctrl-Break the operator pressed since the last call.
  virtual bool TakeBreak() = 0;
  // Drops every key typed but not yet read.
  virtual void DiscardKeys() = 0;
  virtual void Bell() = 0;
  // The mouse event that the last key kMouse (0 then Scan::kMouse) announced; false when there
  // is none. Hosts without a mouse never announce one.
  virtual bool TakeMouse(MouseEvent& event) {
    (void)event;
    return false;
  }
};

}  // namespace kb
