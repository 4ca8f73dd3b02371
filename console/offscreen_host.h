#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "console/host.h"

namespace kb {

// A host without screen or keyboard, for drawing screens that are only written to files or
// looked at in memory.
class OffscreenHost : public Host {
 public:
  using Host::ReadEvent;
  void Show(const ScreenView&) override {}
  std::optional<Event> ReadEvent(std::optional<int64_t>) override {
    throw std::logic_error("offscreen host: there is no keyboard");
  }
  bool TakeBreak() override { return false; }
  void DiscardKeys() override {}
  void Bell() override {}
};

}  // namespace kb
