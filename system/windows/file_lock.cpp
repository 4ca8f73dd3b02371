#include "system/file_lock.h"

namespace kb {

FileLock::Result FileLock::Take(const std::string&) {
  Release();
  return Result::kUnavailable;
}

}  // namespace kb
