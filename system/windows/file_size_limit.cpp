#include "system/file_size_limit.h"

namespace kb {

// Windows has no file-size signal: a write beyond a limit fails as any other.
void IgnoreFileSizeSignal() {}

}  // namespace kb
