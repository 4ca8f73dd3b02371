#include "system/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace kb {

FileLock::Result FileLock::Take(const std::string& path) {
  Release();
  // Read-only is enough for flock, and leaves the file as it is.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.valid()) return Result::kUnavailable;
  int result;
  do {
    result = ::flock(file.get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return errno == EWOULDBLOCK ? Result::kHeldElsewhere : Result::kUnavailable;
  file_ = std::move(file);
  return Result::kTaken;
}

bool LockedFileCanBeReplaced() {
  return true;
}

}  // namespace kb
