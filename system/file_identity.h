#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kb {

// What tells one state of a file on disk from another without reading it: the file itself
// (device and inode), its size and the time it was last written.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;  // nanoseconds since the epoch
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at path (a symbolic link is followed); nothing when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace kb
