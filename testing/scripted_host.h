#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <string_view>

#include "console/event.h"
#include "console/host.h"
#include "console/key.h"

namespace kb {

// What the scripted host throws when the program asks for more input than the script holds.
struct ScriptEnded : std::exception {
  const char* what() const noexcept override {
    return "scripted host: the program asked for more input than the script holds";
  }
};

// A host for tests: plays a prepared list of events and records what the console asked of it.
class ScriptedHost : public Host {
 public:
  // Queues key bytes as typed (characters, 8, 13, 27).
  ScriptedHost& Type(std::string_view bytes) {
    for (char c : bytes) script_.push_back(Key::Character(static_cast<uint8_t>(c)));
    return *this;
  }
  // Queues an extended key with its scan code.
  ScriptedHost& Scan(uint8_t code, int times = 1) {
    for (int i = 0; i < times; ++i) script_.push_back(Key::Extended(code));
    return *this;
  }
  ScriptedHost& Scan(kb::Scan key, int times = 1) { return Scan(static_cast<uint8_t>(key), times); }
  ScriptedHost& Mouse(const MouseEvent& event) {
    script_.push_back(event);
    return *this;
  }
  ScriptedHost& Resized(int columns, int rows) {
    script_.push_back(Resize{columns, rows});
    return *this;
  }
  ScriptedHost& Enter() { return Type("\r"); }
  ScriptedHost& Esc() { return Type("\x1b"); }
  // Queues a Ctrl-Break at this point of the script.
  ScriptedHost& Break() {
    script_.push_back(std::nullopt);
    return *this;
  }

  void Show(const ScreenView& screen) override {
    ++shows;
    lastColumn = screen.cursor.column;
    lastRow = screen.cursor.row;
  }
  std::optional<Event> ReadEvent() override {
    if (script_.empty()) throw ScriptEnded{};
    const std::optional<Event> next = script_.front();
    script_.pop_front();
    if (!next) breakPending_ = true;
    return next;
  }
  bool TakeBreak() override {
    const bool pending = breakPending_;
    breakPending_ = false;
    return pending;
  }
  void DiscardKeys() override { script_.clear(); }
  void Bell() override { ++bells; }

  // How many events (and Ctrl-Breaks) of the script are still to come.
  size_t KeysLeft() const { return script_.size(); }

  int shows = 0;
  int bells = 0;
  int lastColumn = 0;
  int lastRow = 0;

 private:
  std::deque<std::optional<Event>> script_;  // nothing: a Ctrl-Break
  bool breakPending_ = false;
};

}  // namespace kb
