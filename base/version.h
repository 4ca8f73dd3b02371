#pragma once

namespace kb {

// The version of the programs, as their banners and --version name it; the CMake project's
// version says the same (a test compares them).
inline constexpr char kVersion[] = "1.0";

}  // namespace kb
