#include "system/file_names.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

#include "base/cp437.h"
#include "system/files.h"
#include "system/find_ignoring_case.h"

namespace kb {

size_t LastPartStart(std::string_view name) {
  for (size_t i = name.size(); i > 0; --i)
    if (IsFolderSeparator(name[i - 1])) return i;
  return 0;
}

namespace {

// Whether a part of a name (before any extension and trailing blanks) names a Windows device.
bool IsWindowsDevice(std::string_view part) {
  std::string base(part.substr(0, part.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
      base == "CONOUT$")
    return true;
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

// The first character of a name that Windows keeps out of file names, or 0 for none; the colon
// of a leading drive ("C:/", "C:\\") is allowed.
char CharacterWindowsRefuses(std::string_view name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool drive = i == 1 && c == ':' && std::isalpha(static_cast<unsigned char>(name[0])) &&
                       name.size() > 2 && (name[2] == '/' || name[2] == '\\');
    if (drive) continue;
    if (static_cast<uint8_t>(c) < 0x20 ||
        std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
      return c;
  }
  return 0;
}

// The folder part of a CP437 name (up to and with its last separator) as a path on disk: each
// folder as written, or the one folder that matches it ignoring case.
std::string FolderOnDisk(std::string_view folder) {
  std::string path = !folder.empty() && IsFolderSeparator(folder[0]) ? "/" : "";
  size_t start = 0;
  while (start < folder.size()) {
    size_t slash = start;
    while (slash < folder.size() && !IsFolderSeparator(folder[slash])) ++slash;
    const std::string_view part = folder.substr(start, slash - start);
    start = slash == folder.size() ? folder.size() : slash + 1;
    if (part.empty()) continue;
    const std::string written = Utf8FromCp437(part);
    std::string chosen = written;
    if (part != "." && part != ".." && !part.ends_with(':')) {
      if (IsFolder(path + written))
        chosen = SpelledAsOnDisk(path, written);
      else if (auto found =
                   FindOneIgnoringCase(path.empty() ? "." : path, written, EntryKind::Folder))
        chosen = std::move(*found);
    }
    path += chosen + "/";
  }
  return path;
}

// The UTF-8 form of the last part of a name, in capitals as it is written on disk.
std::string InCapitals(std::string_view lastPart) {
  std::string capitals(lastPart);
  for (char& c : capitals) c = static_cast<char>(Cp437Capital(static_cast<uint8_t>(c)));
  return Utf8FromCp437(capitals);
}

// The path itself when something is there, else the one entry of its folder that matches its
// last part ignoring case; the path when none or several match.
std::string FoundOnDisk(const std::string& path) {
  const size_t lastStart = LastPartStart(path);
  const std::string folder = path.substr(0, lastStart);
  if (SomethingAt(path)) return folder + SpelledAsOnDisk(folder, path.substr(lastStart));
  const std::optional<std::string> found = FindOneIgnoringCase(
      folder.empty() ? "." : folder, std::string_view(path).substr(lastStart), EntryKind::Any);
  return found ? folder + *found : path;
}

}  // namespace

std::optional<std::string> TemplateNameFromArgument(std::string_view argument) {
  std::optional<std::string> name = Cp437FromUtf8Exactly(argument);
  if (!name || name->empty() || name->front() == '-') return std::nullopt;
  const auto control = [](char c) { return static_cast<uint8_t>(c) < 0x20 || c == 0x7F; };
  if (std::any_of(name->begin(), name->end(), control)) return std::nullopt;
  const std::string_view last = std::string_view(*name).substr(LastPartStart(*name));
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  UpperCaseText(*name);
  return name;
}

std::string WhyWindowsRefusesName(std::string_view name) {
  const char c = CharacterWindowsRefuses(name);
  if (c != 0 && static_cast<uint8_t>(c) < 0x20)
    return "Dieser Name ist unter Windows nicht möglich: Dateinamen dürfen keine Steuerzeichen "
           "enthalten.";
  const std::string refused = Utf8FromCp437(name) + " ist unter Windows kein möglicher Name: ";
  if (c != 0) return refused + "Dateinamen dürfen kein " + c + " enthalten.";
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && name[end] != '/' && name[end] != '\\') ++end;
    const std::string_view part = name.substr(start, end - start);
    if (IsWindowsDevice(part)) {
      std::string_view device = part.substr(0, part.find('.'));
      while (device.ends_with(' ')) device.remove_suffix(1);
      return refused + Utf8FromCp437(device) + " ist ein Gerätename.";
    }
    start = end + 1;
  }
  return {};
}

std::string DiskPath(std::string_view name, std::string_view suffix) {
  const size_t lastStart = LastPartStart(name);
  return FolderOnDisk(name.substr(0, lastStart)) + InCapitals(name.substr(lastStart)) +
         Utf8FromCp437(suffix);
}

std::string ScreenDiskPath(std::string_view name, int k) {
  return FoundOnDisk(DiskPath(name, "." + std::to_string(k)));
}

std::string ShownName(std::string_view cp437Name) {
  return FoundOnDisk(DiskPath(cp437Name, ""));
}

}  // namespace kb
