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

// What path names; kMissing also when it cannot be looked at.
FileKind KindAt(const std::string& path);

// True when something of that name exists (a dangling symbolic link counts).
bool SomethingAt(const std::string& path);

// The names in a folder, without "." and ".."; nothing when the folder cannot be read.
std::optional<std::vector<std::string>> FolderEntries(const std::string& folder);

// Makes a folder (with the usual permissions, minus the umask); true when it was made or
// something of that name is there already, false with errno set.
bool MakeFolder(const std::string& path);

// The outcome of making a folder with the folders above it.
enum class FoldersMade { kMade, kNotAFolder, kFailed };

// Makes sure the folder and the folders above it exist, making each missing one; on failure
// `failed` names the folder that is no folder or could not be made (errno set for kFailed).
FoldersMade MakeFolders(const std::string& path, std::string& failed);

// Removes a file; false with errno set.
bool RemoveFile(const std::string& path);

}  // namespace kb
