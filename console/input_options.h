#pragma once

namespace kb {

// What a program asks of the host's input beyond the plain keys; all off for the dialogue.
struct InputOptions {
  bool mouse = false;              // mouse reports (clicks, drags, wheel) while the run lasts
  bool controlKeysAsKeys = false;  // Ctrl-C (and SIGINT) and Ctrl-Z arrive as key bytes 3, 26
  bool shiftArrows = false;        // Shift with a cursor key arrives as Scan::kShiftUp..Right
};

}  // namespace kb
