#pragma once

#include <cstdint>

#include "console/event.h"
#include "console/input_options.h"
#include "console/input_queue.h"
#include "system/console_device.h"

namespace kb {

// Turns the Windows console's input records into the events the terminal's key decoder gives
// for the same keys: a character byte in CP437 or an extended key with its DOS scan code (the
// console reports the very codes DOS had), mouse presses, drags, releases and the wheel in
// screen cells, and the new window size. Ctrl-C is a Ctrl-Break unless the program takes control
// keys as keys; Ctrl-Z is a key there and dropped elsewhere (Windows stops no program). Pure: no
// console is read here.
class ConsoleInput {
 public:
  explicit ConsoleInput(const InputOptions& options = {})
      : options_(options), queue_(options.controlKeysAsKeys) {}

  // Takes the next record the console gave.
  void Take(const ConsoleInputRecord& record);
  // Counts a Ctrl-C or Ctrl-Break that came as a control event as if Ctrl-C had been typed.
  void TypeCtrlC() { queue_.TypeCtrlC(); }

  bool HasEvent() const { return queue_.HasEvent(); }
  // The next key or mouse event; only valid when HasEvent().
  Event TakeEvent() { return queue_.TakeEvent(); }
  // True once for every Ctrl-C typed since the last call (never with controlKeysAsKeys).
  bool TakeBreak() { return queue_.TakeBreak(); }
  // True once when the window changed size since the last call.
  bool TakeResize();
  // Forgets the events not yet taken.
  void DiscardKeys() { queue_.Discard(); }

 private:
  void TakeKey(const ConsoleKeyRecord& key);
  void TakeCharacter(char16_t character, uint32_t controlState);
  void TakeMouse(const ConsoleMouseRecord& mouse);
  void PutMouse(MouseEvent::Kind kind, MouseEvent::Button button, const ConsoleMouseRecord& at);

  InputOptions options_;
  InputQueue queue_;
  uint32_t buttons_ = 0;  // the buttons held at the last mouse report
  bool resized_ = false;
};

}  // namespace kb
