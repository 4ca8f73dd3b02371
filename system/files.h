#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "system/file_handle.h"

namespace kb {

// What a path names, its symbolic links followed.
enum class FileKind { kMissing, kRegular, kFolder, kOther };

// What an open file is and how long.
struct FileStatus {
  FileKind kind = FileKind::kMissing;
  uint64_t size = 0;
};

// Opens a file for reading only, in binary (bytes as they are on disk); a FIFO does not block
// the open. An invalid handle with errno set when it cannot be opened.
FileHandle OpenForReading(const std::string& path);

// The kind and size of an open file; false with errno set when the system cannot tell.
bool StatusOf(const FileHandle& file, FileStatus& status);

// Reads up to size bytes, going on after interruptions: the count read, 0 at the end, or -1
// with errno set.
std::ptrdiff_t ReadSome(const FileHandle& file, void* buffer, size_t size);

// The bytes of a regular file of at most limit bytes, read whole in binary; nothing when it
// cannot be opened or read, is no regular file or is longer (its size is looked at first).
std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit);

// What path names; kMissing also when it cannot be looked at.
FileKind KindAt(const std::string& path);

// True when something of that name exists (a dangling symbolic link counts).
bool SomethingAt(const std::string& path);

// The names in a folder, without "." and ".."; nothing when the folder cannot be read.
std::optional<std::vector<std::string>> FolderEntries(const std::string& folder);

// Makes a folder (with the usual permissions, minus the umask); true when it was made or
// something of that name is there already, false with errno set.
bool MakeFolder(const std::string& path);

// How making a folder with the folders above it ended.
enum class FoldersMade { kMade, kNotAFolder, kFailed };

// The outcome of MakeFolders: how it ended, and on failure which folder and why.
struct FoldersOutcome {
  FoldersMade made = FoldersMade::kMade;
  std::string failed;  // the folder that is no folder or could not be made; empty for kMade
  int error = 0;       // the system's error number for kFailed, else 0
};

// Makes sure the folder and the folders above it exist, making each missing one.
FoldersOutcome MakeFolders(const std::string& path);

// Removes a file; false with errno set.
bool RemoveFile(const std::string& path);
// Removes a file; false with the system's error number in error (0 on success).
bool RemoveFile(const std::string& path, int& error);

// The absolute form of a path on disk (UTF-8): as it is when absolute, else under the current
// folder (the path as it is when the current folder cannot be told).
std::string AbsolutePath(const std::string& path);

}  // namespace kb
