#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "template/record.h"

namespace kb {

// Runs a test in a fresh temporary folder as the current directory.
class PreviewScratch {
 public:
  PreviewScratch() : previous_(std::filesystem::current_path()) {
    folder_ = std::filesystem::temp_directory_path() /
              ("kb-preview-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  ~PreviewScratch() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static void Write(const std::string& name, const TemplateRecord& record) {
    Write(name, std::string(reinterpret_cast<const char*>(&record), sizeof record));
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

// A sound template: window w of every situation is one row of columns 8w-7 to 8w in row 2w-1,
// yellow on blue, with a centred name field over the whole row 2w, white on red.
inline TemplateRecord SoundRecord(int maxUsers = 3) {
  TemplateRecord record;
  LastUsedChoices last;
  ClearTemplate(record);
  ApplyLayoutDefaults(record, last);
  StoreText(record.Description, "Testvorlage");
  record.OpenBracket = '[';
  record.CloseBracket = ']';
  record.MaxUsers = static_cast<uint8_t>(maxUsers);
  record.StatusForeground = 15;
  record.StatusBackground = 1;
  StoreText(record.StatusText, " Willkommen im Chat");
  for (int s = 1; s <= 10; ++s)
    for (int w = 1; w <= s; ++w) {
      WindowLayout& e = WindowEntry(record, s, w);
      const int top = 1 + (w - 1) * 2;
      e = {static_cast<uint8_t>(1 + (w - 1) * 8),
           static_cast<uint8_t>(top),
           static_cast<uint8_t>(8 + (w - 1) * 8),
           static_cast<uint8_t>(top),
           14,
           1,
           1,
           80,
           static_cast<uint8_t>(top + 1),
           15,
           4,
           2};
    }
  return record;
}

}  // namespace kb
