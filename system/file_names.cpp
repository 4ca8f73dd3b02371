#include "system/file_names.h"

#include <algorithm>
#include <utility>

#include "base/cp437.h"
#include "system/files.h"
#include "system/find_ignoring_case.h"

namespace kb {

size_t LastPartStart(std::string_view name) {
  const size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

namespace {

// The folder part of a CP437 name (up to and with its last '/') as a path on disk: each folder
// as written, or the one folder that matches it ignoring case.
std::string FolderOnDisk(std::string_view folder) {
  std::string path = folder.starts_with('/') ? "/" : "";
  size_t start = 0;
  while (start < folder.size()) {
    const size_t slash = folder.find('/', start);
    const std::string_view part = folder.substr(start, slash - start);
    start = slash == std::string_view::npos ? folder.size() : slash + 1;
    if (part.empty()) continue;
    const std::string written = Utf8FromCp437(part);
    std::string chosen = written;
    if (part != "." && part != ".." && !IsFolder(path + written)) {
      if (auto found = FindOneIgnoringCase(path.empty() ? "." : path, written, EntryKind::Folder))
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
  if (SomethingAt(path)) return path;
  const size_t lastStart = LastPartStart(path);
  const std::string folder = path.substr(0, lastStart);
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
