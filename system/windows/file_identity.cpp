#include "system/file_identity.h"

namespace kb {

std::optional<FileIdentity> IdentityOf(const std::string&) {
  return std::nullopt;
}

}  // namespace kb
