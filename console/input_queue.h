#pragma once

#include <deque>

#include "console/event.h"

namespace kb {

// The events a host's input made and not yet handed over, in order, and the Ctrl-Breaks typed
// meanwhile: a typed Ctrl-C is the key byte 3 where the program takes control keys as keys,
// else a Ctrl-Break.
class InputQueue {
 public:
  explicit InputQueue(bool controlKeysAsKeys) : controlKeysAsKeys_(controlKeysAsKeys) {}

  void Put(const Event& event) { events_.push_back(event); }
  // Counts a typed Ctrl-C, or one that came from outside as if it had been typed.
  void TypeCtrlC() {
    if (controlKeysAsKeys_)
      Put(Key::Character(3));
    else
      ++breaks_;
  }

  bool HasEvent() const { return !events_.empty(); }
  // The next event; only valid when HasEvent().
  Event TakeEvent() {
    const Event event = events_.front();
    events_.pop_front();
    return event;
  }
  // True once for every Ctrl-Break since the last call.
  bool TakeBreak() {
    if (breaks_ == 0) return false;
    --breaks_;
    return true;
  }
  // Forgets the events not yet taken.
  void Discard() { events_.clear(); }

 private:
  bool controlKeysAsKeys_;
  std::deque<Event> events_;
  int breaks_ = 0;
};

}  // namespace kb
