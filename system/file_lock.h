#pragma once

#include <string>

#include "system/file_handle.h"

namespace kb {

// An advisory lock on a file, which other programs that ask for it see; it holds until it is
// released, another file is locked, or the process ends (also by a crash or kill -9). Two locks
// in one process conflict as they do between processes.
class FileLock {
 public:
  enum class Result { kTaken, kHeldElsewhere, kUnavailable };

  // Locks the file at path without waiting, giving up a lock held before; kHeldElsewhere when
  // another lock holds it, kUnavailable when it cannot be opened or locked at all.
  Result Take(const std::string& path);
  // Gives the lock up (nothing happens when none is held).
  void Release() { file_.Close(); }
  bool Held() const { return file_.valid(); }

 private:
  FileHandle file_;
};

// Whether a file held by a lock can be replaced while it is held, by renaming a new file over
// its name: on POSIX systems yes; on Windows no, as the lock's open handle keeps the name.
bool LockedFileCanBeReplaced();

}  // namespace kb
