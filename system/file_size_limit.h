#pragma once

namespace kb {

// Makes a write beyond the file-size limit (ulimit -f) fail with EFBIG like any other write
// failure, instead of ending the process with SIGXFSZ.
void IgnoreFileSizeSignal();

}  // namespace kb
