#pragma once

#include "console/key.h"

namespace kb {

// Follows a left press to its release: a click is a release on the same thing the press was on,
// so that moving off before letting go cancels it. Thing is whatever a widget's cells stand for
// (an item's number, a part of a menu), compared with ==.
template <typename Thing>
class Click {
 public:
  // Takes a mouse event with the thing under it; true when it is the release that completes a
  // click on that thing.
  bool Completes(const MouseEvent& event, const Thing& under) {
    if (event.kind == MouseEvent::Kind::kPress) {
      held_ = event.button == MouseEvent::Button::kLeft;
      pressed_ = under;
      return false;
    }
    if (event.kind != MouseEvent::Kind::kRelease) return false;
    const bool same = held_ && pressed_ == under;
    held_ = false;
    return same;
  }
  // Whether the left button is held since a press on a thing.
  bool Pressed() const { return held_; }

 private:
  // A flag and a value rather than std::optional, which GCC 12 takes for uninitialised when
  // inlined into the widgets' loops (-Wmaybe-uninitialized in optimised builds).
  bool held_ = false;
  Thing pressed_{};
};

}  // namespace kb
