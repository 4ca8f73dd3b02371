#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "system/write_fully.h"
#include "template/record.h"

namespace kb {

// The system calls the writer uses; tests replace them to make a step fail or to act during it.
struct FileCalls {
  WriteCall write = ::write;
  std::function<int(int)> fsync = ::fsync;
  std::function<int(const char*, const char*)> rename = ::rename;
  std::function<int(const char*, const char*)> link = ::link;
};

// How a file is replaced.
struct SaveOptions {
  // Whether the previous file is kept as the backup.
  bool keepBackup = true;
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

// The file name of the template: the name followed by ".VLX".
std::string TemplateFileName(std::string_view name);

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

// Writes the record as the template file at path (see WriteFileReplacing).
SaveResult WriteTemplateFile(const TemplateRecord& record, const std::string& path,
                             const SaveOptions& options = {});

}  // namespace kb
