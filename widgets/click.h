#pragma once

#include <optional>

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
      pressed_.reset();
      if (event.button == MouseEvent::Button::kLeft) pressed_ = under;
      return false;
    }
    if (event.kind != MouseEvent::Kind::kRelease) return false;
    const bool same = pressed_ && *pressed_ == under;
    pressed_.reset();
    return same;
  }
  // What the left button went down on, while it is held.
  const std::optional<Thing>& Pressed() const { return pressed_; }

 private:
  std::optional<Thing> pressed_;
};

}  // namespace kb
