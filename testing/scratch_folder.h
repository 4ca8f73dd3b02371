#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kb {

// The path of a UTF-8 name as the system's file functions take it: on Windows through its wide
// form, since the narrow functions there read names in the ANSI code page.
inline std::filesystem::path DiskName(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The UTF-8 name of a path, as the programs hold names on disk.
inline std::string Utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

// Runs a test in a fresh temporary folder as the current directory.
class ScratchFolder {
 public:
  ScratchFolder() : previous_(std::filesystem::current_path()) {
    // A new folder, also where one of an earlier process of the same id was left behind.
    do {
      folder_ = std::filesystem::temp_directory_path() /
                ("kb-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    } while (!std::filesystem::create_directories(folder_));
    std::filesystem::current_path(folder_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous_);
    // What a test made read-only goes too (Windows removes no read-only file).
    std::error_code ignored;
    std::filesystem::recursive_directory_iterator entry(folder_, ignored);
    for (; entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored))
      std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder_);
  }
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(DiskName(name), std::ios::binary) << bytes;
  }
  // Writes the screens NAME.1 ... NAME.10 with one line of text each, so that none is missing.
  static void WriteScreens(const std::string& name) {
    for (int s = 1; s <= 10; ++s) Write(name + "." + std::to_string(s), "Kulisse\r\n");
  }
  static std::vector<uint8_t> Read(const std::string& name) {
    std::ifstream in(DiskName(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

}  // namespace kb
