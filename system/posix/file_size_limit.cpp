/*
 * Sets SIGXFSZ to ignored for the whole process, a setting that programs started through exec
 * inherit.
 */
#include "system/file_size_limit.h"

#include <csignal>

namespace kb {

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace kb
