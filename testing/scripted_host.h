#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/key.h"

namespace kb {

// A host for tests: plays a prepared list of keys and records what the console asked of it.
class ScriptedHost : public Host {
 public:
  static constexpr int kBreak = -1;

  // Queues key bytes as typed (characters, 8, 13, 27).
  ScriptedHost& Type(std::string_view bytes) {
    for (char c : bytes) keys_.push_back(static_cast<uint8_t>(c));
    return *this;
  }
  // Queues an extended key: 0 followed by its scan code.
  ScriptedHost& Scan(uint8_t code, int times = 1) {
    for (int i = 0; i < times; ++i) {
      keys_.push_back(0);
      keys_.push_back(code);
    }
    return *this;
  }
  ScriptedHost& Scan(kb::Scan key, int times = 1) { return Scan(static_cast<uint8_t>(key), times); }
  // Queues a mouse event: the key 0, Scan::kMouse, then the event for TakeMouse.
  ScriptedHost& Mouse(const MouseEvent& event) {
    Scan(kb::Scan::kMouse);
    mice_.push_back(event);
    return *this;
  }
  ScriptedHost& Enter() { return Type("\r"); }
  ScriptedHost& Esc() { return Type("\x1b"); }
  // Queues a Ctrl-Break at this point of the key sequence.
  ScriptedHost& Break() {
    keys_.push_back(kBreak);
    return *this;
  }

  void Show(const ScreenView& screen) override {
    ++shows;
    lastColumn = screen.cursor.column;
    lastRow = screen.cursor.row;
  }
  uint8_t ReadKey() override {
    if (keys_.empty()) throw std::logic_error("scripted host: the program asked for more keys");
    const int key = keys_.front();
    keys_.pop_front();
    if (key == kBreak) {
      breakPending_ = true;
      return 0;
    }
    return static_cast<uint8_t>(key);
  }
  bool TakeBreak() override {
    const bool pending = breakPending_;
    breakPending_ = false;
    return pending;
  }
  void DiscardKeys() override { keys_.clear(); }
  void Bell() override { ++bells; }
  bool TakeMouse(MouseEvent& event) override {
    if (mice_.empty()) return false;
    event = mice_.front();
    mice_.pop_front();
    return true;
  }

  size_t KeysLeft() const { return keys_.size(); }

  int shows = 0;
  int bells = 0;
  int lastColumn = 0;
  int lastRow = 0;

 private:
  std::deque<int> keys_;
  std::deque<MouseEvent> mice_;
  bool breakPending_ = false;
};

}  // namespace kb
