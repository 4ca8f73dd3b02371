/*
 * Keeps a library loaded for the object's lifetime; symbols must not outlive it.
 */
#include "system/shared_library.h"

#include <dlfcn.h>

namespace kb {

SharedLibrary::SharedLibrary(const std::string& name)
    : handle_(dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) const {
  // On some systems dlsym takes null as RTLD_DEFAULT and searches the whole program.
  return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

}  // namespace kb
