#pragma once

#include <string>

namespace kb {

// A shared library opened at run time and closed again when the object goes.
class SharedLibrary {
 public:
  // Opens the library by its file name, looked up as the dynamic linker looks up a soname;
  // Loaded() is false when that fails.
  explicit SharedLibrary(const std::string& name);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  // The address of a symbol of the library, or nullptr when it has none of that name.
  void* Symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace kb
