#include "base/system_error.h"

#include <cstring>

namespace kb {

std::string DescribeSystemError(const std::string& operation, int error) {
  return operation + ": " + std::strerror(error);
}

SystemError::SystemError(const std::string& operation, int error)
    : RuntimeFailure(DescribeSystemError(operation, error)), operation_(operation), error_(error) {}

}  // namespace kb
