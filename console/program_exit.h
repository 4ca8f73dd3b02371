#pragma once

#include <stdexcept>
#include <string>

namespace kb {

// Thrown to end the run: unwinds to the driver, which ends the process with this exit code.
struct ProgramExit {
  int code;
};

// A failure of a file or console operation that the program does not handle itself.
class RuntimeFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kb
