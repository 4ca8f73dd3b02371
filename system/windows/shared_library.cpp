#include "system/shared_library.h"

#include "system/windows/win32.h"

namespace kb {
namespace {

// Loads a library by its UTF-8 file name, looked up where Windows looks for DLLs.
HMODULE LoadByName(const std::string& name) {
  std::wstring wide;
  if (name.empty() || !win32::WideName(name, wide)) return nullptr;
  return ::LoadLibraryW(wide.c_str());
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& name) : handle_(LoadByName(name)) {}

SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) ::FreeLibrary(static_cast<HMODULE>(handle_));
}

void* SharedLibrary::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace kb
