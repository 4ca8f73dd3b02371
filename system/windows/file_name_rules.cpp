/*
 * Applies Windows' rules to names: both slashes separate folders, and an existing file's stored
 * spelling wins.
 */
#include "system/file_names.h"
#include "system/windows/win32.h"

namespace kb {

bool IsFolderSeparator(char c) {
  return c == '/' || c == '\\';
}

std::string SpelledAsOnDisk(const std::string& folder, const std::string& name) {
  std::wstring path;
  // A wildcard would make the search return some other file's name, so such a name comes back as
  // given.
  if (name.find_first_of("*?") != std::string::npos || !win32::WideName(folder + name, path))
    return name;
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      ::FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return name;
  ::FindClose(search);
  return win32::Utf8Name(found.cFileName);
}

std::string WhyNoFileName(std::string_view name) {
  return WhyWindowsRefusesName(name);
}

}  // namespace kb
