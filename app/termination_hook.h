#pragma once

#include "console/console.h"

namespace kb {

// The termination hook: reports a Ctrl-Break or a run-time failure on a cleared screen. The
// driver owns it; the save removes it once the template is in place.
class TerminationHook {
 public:
  void Install() { installed_ = true; }
  void Remove() { installed_ = false; }
  bool Installed() const { return installed_; }
  // Runs the hook when it is installed, then removes it.
  void Run(Console& console);

 private:
  bool installed_ = false;
};

}  // namespace kb
