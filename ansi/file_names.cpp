/*
 * Names are built by plain string joining; a screen path is the name, a dot and the number, so
 * TEST and 4 give TEST.4.
 */
#include "ansi/file_names.h"

#include "console/text.h"

namespace kb {

std::optional<std::string> TemplateNameFromArgument(std::string_view argument) {
  // The empty test comes first because argument[0] and back() need at least one character.
  if (argument.empty() || argument[0] == '-' || argument.back() == '/') return std::nullopt;
  std::string name(argument);
  UpperCaseText(name);
  return name;
}

std::string DiskPath(std::string_view name, std::string_view suffix) {
  return std::string(name) + std::string(suffix);
}

std::string ScreenDiskPath(std::string_view name, int k) {
  return DiskPath(name, "." + std::to_string(k));
}

std::string ShownName(std::string_view cp437Name) {
  return std::string(cp437Name);
}

}  // namespace kb
