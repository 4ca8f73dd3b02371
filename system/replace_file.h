#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "system/write_fully.h"

namespace kb {

// The system's own calls for the steps a test may replace: each returns 0, or -1 with errno set.
int SyncFile(int fd);                                // to the disk, data and size
int RenameFile(const char* from, const char* to);    // over an existing file
int LinkFile(const char* existing, const char* to);  // a hard link

// The system calls the writer uses; tests replace them to make a step fail or to act during it.
struct FileCalls {
  WriteCall write = WriteSome;
  std::function<int(int)> fsync = SyncFile;
  std::function<int(const char*, const char*)> rename = RenameFile;
  std::function<int(const char*, const char*)> link = LinkFile;
};

// How a file is replaced.
struct SaveOptions {
  // Whether the previous file is kept as the backup.
  bool keepBackup = true;
  // Whether the name itself is replaced: a link there is replaced, not followed, and a
  // read-only file is replaced wherever its folder may be written.
  bool replaceName = false;
  // Where the previous file is kept; empty: the path with its extension replaced by ".BAK".
  std::string backupPath;
  // Called once the new file is written and synced, just before it takes the old one's place;
  // it may throw to call the save off, and then nothing is changed.
  std::function<void()> lastChance;
  FileCalls calls;
};

// The outcome of a save: on failure the step that failed (German) and its errno.
struct SaveResult {
  std::string operation;
  int error = 0;

  bool Ok() const { return error == 0; }
  explicit operator bool() const { return Ok(); }
};

// The path with the extension of its last part replaced by ".BAK" (added when it has none).
std::string BackupPath(const std::string& path);

// Replaces the file at path (a symbolic link is followed) with the bytes: a locked temporary file
// beside the real target, written and synced with the old file's permission bits, the old file
// kept as the backup, then renamed over it and the folder synced. At every moment the path holds
// the old or the new file; on failure nothing is left and the old file stays. A file the user
// may not write is not replaced (EACCES). After success, temporary files of the same target left
// by a killed run are removed.
SaveResult WriteFileReplacing(const std::string& path, const void* bytes, size_t size,
                              const SaveOptions& options = {});

}  // namespace kb
