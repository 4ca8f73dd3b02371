/*
 * Takes all fields from a single stat call, so they describe the file at one moment.
 */
#include "system/file_identity.h"

#include <sys/stat.h>

namespace kb {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  FileIdentity identity;
  identity.device = static_cast<uint64_t>(status.st_dev);
  identity.inode = static_cast<uint64_t>(status.st_ino);
  identity.size = static_cast<int64_t>(status.st_size);
  // Widening the seconds first keeps the product in 64 bits; 1 s and 500 ns give 1000000500.
  identity.modifiedNs =
      static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  return identity;
}

}  // namespace kb
