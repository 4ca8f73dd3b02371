#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/event.h"
#include "console/key.h"

namespace kb {

// The runs on which the Windows programs are held against the Linux build: the same keys and
// mouse reports for both, typed into a scripted host on Linux and into the console on Windows;
// what the Linux build makes of them is kept in windows_console/references/.
namespace reference_runs {

// The keys of the dialogue on the bundled demo screens: the name DEMO, 10 users, and Enter at
// every other question, window after window, up to the saved DEMO.VLX.
inline std::vector<Event> DialogueWithEnterEverywhere() {
  std::vector<Event> keys;
  const auto type = [&](std::string_view text) {
    for (const char c : text) keys.push_back(Key::Character(static_cast<uint8_t>(c)));
  };
  const auto enter = [&](int times) {
    for (int i = 0; i < times; ++i) keys.push_back(Key::Character(kEnterByte));
  };
  enter(1);  // welcome: Weiter
  type("DEMO");
  enter(1);
  type("10");
  enter(1);
  enter(5);  // description, status text, status colours, the two brackets
  enter(1);  // Weiter
  constexpr int kStepsPerWindow = 7;
  constexpr int kWindows = 10 * 11 / 2;  // situation s has s windows
  enter(kStepsPerWindow * kWindows);
  return keys;
}

// The preview of DEMO: PgDn to situation 2.
inline std::vector<Event> PreviewToSituationTwo() {
  return {Key::Extended(static_cast<uint8_t>(Scan::kPageDown))};
}

// A mouse report of the left button at a screen cell.
inline MouseEvent LeftButton(MouseEvent::Kind kind, int row, int column) {
  MouseEvent event;
  event.kind = kind;
  event.at = {row, column};
  return event;
}

// The workshop on the workshop's template: window 1 of situation 1 one column to the right by
// key, then dragged two rows down and three columns right by the mouse, then saved with F2.
inline std::vector<Event> WorkshopMovesAndSaves() {
  using K = MouseEvent::Kind;
  return {Key::Extended(static_cast<uint8_t>(Scan::kRight)),
          LeftButton(K::kPress, 1, 3),
          LeftButton(K::kDrag, 2, 4),
          LeftButton(K::kDrag, 3, 6),
          LeftButton(K::kRelease, 3, 6),
          Key::Extended(static_cast<uint8_t>(Scan::kF2))};
}

// Where the Linux build's results lie: the template, screen dumps and inputs of the runs.
inline std::string ReferenceFile(std::string_view name) {
  return std::string(KB_SOURCE_DIR) + "/windows_console/references/" + std::string(name);
}

}  // namespace reference_runs
}  // namespace kb
