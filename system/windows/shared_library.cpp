#include "system/shared_library.h"

namespace kb {

SharedLibrary::SharedLibrary(const std::string&) {}

SharedLibrary::~SharedLibrary() = default;

void* SharedLibrary::Symbol(const char*) const {
  return nullptr;
}

}  // namespace kb
