#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>

#include "console/event.h"
#include "console/host.h"
#include "console/key.h"
#include "system/clock.h"

namespace kb {

// What the scripted host throws when the program asks for more input than the script holds.
struct ScriptEnded : std::exception {
  const char* what() const noexcept override {
    return "scripted host: the program asked for more input than the script holds";
  }
};

// A clock for tests that stands still until the test (or a scripted host) moves it on.
class TestClock : public Clock {
 public:
  int64_t NowMs() const override { return nowMs_; }
  void Advance(int64_t ms) { nowMs_ += ms; }

 private:
  int64_t nowMs_ = 0;
};

// A host for tests: plays a prepared list of events and records what the console asked of it.
// Time passes only in the script's Pass steps, on its clock.
class ScriptedHost : public Host {
 public:
  using Host::ReadEvent;
  // Queues key bytes as typed (characters, 8, 13, 27).
  ScriptedHost& Type(std::string_view bytes) {
    for (char c : bytes)
      script_.push_back(Step{Step::Kind::kEvent, Key::Character(static_cast<uint8_t>(c)), 0});
    return *this;
  }
  // Queues an extended key with its scan code.
  ScriptedHost& Scan(uint8_t code, int times = 1) {
    for (int i = 0; i < times; ++i)
      script_.push_back(Step{Step::Kind::kEvent, Key::Extended(code), 0});
    return *this;
  }
  ScriptedHost& Scan(kb::Scan key, int times = 1) { return Scan(static_cast<uint8_t>(key), times); }
  ScriptedHost& Mouse(const MouseEvent& event) {
    script_.push_back(Step{Step::Kind::kEvent, event, 0});
    return *this;
  }
  ScriptedHost& Resized(int columns, int rows) {
    script_.push_back(Step{Step::Kind::kEvent, Resize{columns, rows}, 0});
    return *this;
  }
  // Queues the return after a stop (Ctrl-Z, then fg).
  ScriptedHost& Resume() {
    script_.push_back(Step{Step::Kind::kEvent, Resumed{}, 0});
    return *this;
  }
  // Queues ms milliseconds without input: a wait whose time-out ends within them gives TimeUp
  // there (the clock moved on to it) and leaves the rest of them for the next wait.
  ScriptedHost& Pass(int64_t ms) {
    script_.push_back(Step{Step::Kind::kPass, TimeUp{}, ms});
    return *this;
  }
  ScriptedHost& Enter() { return Type("\r"); }
  ScriptedHost& Esc() { return Type("\x1b"); }
  // Queues a Ctrl-Break at this point of the script.
  ScriptedHost& Break() {
    script_.push_back(Step{Step::Kind::kBreak, TimeUp{}, 0});
    return *this;
  }
  // Queues something the test does at this point of the script, as another program would
  // meanwhile (write a file, say); it takes no time and gives no event.
  ScriptedHost& Do(std::function<void()> action) {
    script_.push_back(Step{Step::Kind::kAction, TimeUp{}, 0, std::move(action)});
    return *this;
  }

  void Show(const ScreenView& screen) override {
    ++shows;
    lastColumn = screen.cursor.column;
    lastRow = screen.cursor.row;
  }
  std::optional<Event> ReadEvent(std::optional<int64_t> timeoutMs) override {
    for (;;) {
      if (script_.empty()) throw ScriptEnded{};
      Step& next = script_.front();
      if (next.kind == Step::Kind::kPass) {
        if (timeoutMs && *timeoutMs <= next.ms) {
          clock.Advance(*timeoutMs);
          next.ms -= *timeoutMs;
          if (next.ms == 0) script_.pop_front();
          return TimeUp{};
        }
        clock.Advance(next.ms);
        if (timeoutMs) *timeoutMs -= next.ms;
        script_.pop_front();
        continue;
      }
      const Step step = next;
      script_.pop_front();
      if (step.kind == Step::Kind::kAction) {
        step.action();
        continue;
      }
      if (step.kind == Step::Kind::kBreak) {
        breakPending_ = true;
        return std::nullopt;
      }
      return step.event;
    }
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

  TestClock clock;  // moved on by the script's Pass steps
  int shows = 0;
  int bells = 0;
  int lastColumn = 0;
  int lastRow = 0;

 private:
  // One entry of the script: an event, a Ctrl-Break, time passing, or the test's own action.
  struct Step {
    enum class Kind { kEvent, kBreak, kPass, kAction };
    Kind kind = Kind::kEvent;
    Event event{TimeUp{}};
    int64_t ms = 0;  // of a Pass still to pass
    std::function<void()> action{};
  };
  std::deque<Step> script_;
  bool breakPending_ = false;
};

}  // namespace kb
