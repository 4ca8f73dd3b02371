#pragma once

#include "base/system_error.h"

namespace kb {

// Thrown to end the run: unwinds to the driver, which ends the process with this exit code.
struct ProgramExit {
  int code;
};

}  // namespace kb
