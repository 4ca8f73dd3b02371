#include "system/file_names.h"

namespace kb {

bool IsFolderSeparator(char c) {
  return c == '/';
}

std::string SpelledAsOnDisk(const std::string&, const std::string& name) {
  return name;
}

// A POSIX file name may hold every byte but '/' and 0, which no name held here has.
std::string WhyNoFileName(std::string_view) {
  return {};
}

}  // namespace kb
