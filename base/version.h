#pragma once

#include <string>
#include <string_view>

namespace kb {

// The version of the programs, as their banners and --version name it; the CMake project's
// version says the same (a test compares them).
inline constexpr char kVersion[] = "1.0";

// The line --version prints: the program's name and the version.
inline std::string VersionLine(std::string_view program) {
  return std::string(program) + " " + kVersion + "\n";
}

}  // namespace kb
