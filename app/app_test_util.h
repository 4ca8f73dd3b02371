#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"

namespace kb {

// Runs a test in a fresh temporary folder as the current directory.
class ScratchFolder {
 public:
  ScratchFolder() : previous_(std::filesystem::current_path()) {
    folder_ = std::filesystem::temp_directory_path() /
              ("kb-app-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::vector<uint8_t> Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

// The characters of a screen row between two columns.
inline std::string RowText(const Console& console, int row, int from = 1, int to = 80) {
  std::string text;
  for (int column = from; column <= to; ++column)
    text.push_back(static_cast<char>(console.CharAt(column, row)));
  return text;
}

// A row's text without the blanks at its end.
inline std::string RowLine(const Console& console, int row) {
  std::string text = RowText(console, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace kb
