#pragma once

#include "base/system_error.h"

namespace kb {

// The exit codes of the three programs, by what they mean; one code may carry several meanings.
inline constexpr int kExitOk = 0;                 // done, or the operator chose to end
inline constexpr int kExitScreenMissing = 1;      // a screen went missing during the layout
inline constexpr int kExitSaveFailed = 1;         // NAME.VLX could not be saved
inline constexpr int kExitCheckFoundErrors = 1;   // --check found a "Fehler"
inline constexpr int kExitPictureNotWritten = 1;  // a --png folder or picture could not be made
inline constexpr int kExitWrongCall = 2;          // the usage goes to standard error
inline constexpr int kExitUnusableTemplate = 2;   // NAME.VLX missing, of the wrong size, unusable
inline constexpr int kExitNotBuiltIn = 2;         // --png without pictures: not built in or
                                                  // libansilove not installed
inline constexpr int kExitRuntimeFailure = 2;     // an unexpected failure, reported on stderr
inline constexpr int kExitNoTerminal = 3;         // no full-screen terminal to take over
inline constexpr int kExitSignalBase = 128;       // plus the signal: 129 SIGHUP, 143 SIGTERM
inline constexpr int kExitBreak = 255;            // Ctrl-Break (Ctrl-C)

// Thrown to end the run: unwinds to the program's frame, which ends with this exit code.
struct ProgramExit {
  int code;
};

}  // namespace kb
