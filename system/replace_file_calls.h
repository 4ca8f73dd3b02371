#pragma once

// The steps of the replacing write that each system does in its own way; the order of the
// steps and what a failure undoes are the same everywhere (system/replace_file.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "system/file_handle.h"
#include "system/replace_file.h"

namespace kb::replace_calls {

// What the system told of the file a save replaces, for the steps that follow.
struct OldFile {
  uint64_t device = 0;  // the device (volume) and the file on it: which file it is
  uint64_t inode = 0;
  uint32_t mode = 0;  // its type and permission bits, its owner and group (POSIX)
  uint32_t owner = 0;
  uint32_t group = 0;
  uint32_t attributes = 0;  // its attributes (Windows)
};

// The file a save replaces: the name itself when replaceName, else where its links lead.
struct Target {
  std::string path;
  bool exists = false;  // something is there
  bool link = false;    // a link itself (only with replaceName), replaced and kept as nothing
  OldFile old;
};

// A failure of the step, with errno (EIO when the step left none).
SaveResult Failure(std::string operation, int error);

// The part of a path up to and including its last folder separator; empty for a bare name.
std::string FolderPrefix(const std::string& path);

// Finds the file a save of path replaces, with what the system tells of it when it exists.
SaveResult FindTarget(const std::string& path, bool replaceName, Target& target);

// Whether the existing file at target may be replaced: a regular file that the user may write
// (unless replaceName) and that can leave its name; old then tells which file it is.
SaveResult CheckReplaceable(Target& target, bool replaceName);

// Whether the backup may go where backup names: nothing there, a regular file or a link (which
// is replaced, not followed); a folder, device, FIFO or socket stays and calls the save off.
SaveResult CheckBackupPlace(const std::string& backup);

// Creates a new file named stem and six letters and digits, open for reading and writing (the
// name in path); an invalid handle with errno set (EEXIST when the name was taken). Each attempt
// of one save picks other letters.
FileHandle CreateTemporary(const std::string& stem, int attempt, std::string& path);

// Locks a new temporary without waiting; false when another run took it first.
bool LockTemporary(const FileHandle& file);

// Whether the open file is the one the path names.
bool IsFileAt(const FileHandle& file, const std::string& path);

// Gives the open file old's owner, group and permission bits as far as allowed, or those of an
// ordinary new file when old is null; false with errno set when they could not be given.
bool GivePermissions(const FileHandle& file, const OldFile* old);

// Opens a regular file to be copied; an invalid handle with errno set (kNotRegularFile for a
// folder, device, FIFO or socket).
FileHandle OpenToCopy(const std::string& source);

// Creates the new file a copy goes to; an invalid handle with errno set.
FileHandle CreateCopy(const std::string& destination);

// Whether the file at path (a link not followed) is the regular file old describes.
bool IsSameFile(const std::string& path, const OldFile& old);

// Makes the renames in the folder durable where the system can; left be where it cannot.
void SyncFolder(const std::string& folder);

// The names in the folder of path that may be its temporaries: those that begin with its last
// part and mark (where the system matches names ignoring case, in any case).
std::vector<std::string> NamesBeginning(const std::string& path, const std::string& mark);

// True when nothing of that name exists (and the system says so).
bool NothingAt(const std::string& path);

// Locks a temporary without waiting; true when no live run holds it (the lock is kept in lock).
bool LockIfAbandoned(const std::string& path, FileHandle& lock);

}  // namespace kb::replace_calls
