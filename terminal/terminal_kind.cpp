#include "terminal/terminal_kind.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

namespace kb {
namespace {

constexpr int kLegacyMagic = 0432;     // numbers of two bytes
constexpr int kExtendedMagic = 01036;  // numbers of four bytes
constexpr int kCupIndex = 10;          // "cup" among the string capabilities
constexpr int kHeaderBytes = 12;
constexpr size_t kMaxEntryBytes = 64 * 1024;

// The system folders, as the common builds of the terminal library search them.
constexpr const char* kSystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

// The little-endian signed 16-bit number at `at`.
int ShortAt(const std::string& bytes, size_t at) {
  const auto low = static_cast<uint8_t>(bytes[at]);
  const auto high = static_cast<uint8_t>(bytes[at + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

// The file's bytes (at most kMaxEntryBytes), or nothing when it cannot be read.
bool ReadSmallFile(const std::string& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad() && bytes.size() <= kMaxEntryBytes;
}

// Adds the system folders to the list.
void AddSystemFolders(std::vector<std::string>& folders) {
  for (const char* folder : kSystemFolders) folders.emplace_back(folder);
}

}  // namespace

TerminfoPlaces TerminfoPlaces::FromEnvironment() {
  return {std::getenv("TERMINFO"), std::getenv("HOME"), std::getenv("TERMINFO_DIRS")};
}

std::vector<std::string> TerminfoFolders(const TerminfoPlaces& places) {
  std::vector<std::string> folders;
  if (places.terminfo != nullptr && *places.terminfo != 0) folders.emplace_back(places.terminfo);
  if (places.home != nullptr && *places.home != 0)
    folders.push_back(std::string(places.home) + "/.terminfo");
  if (places.terminfoDirs != nullptr && *places.terminfoDirs != 0) {
    std::string_view rest(places.terminfoDirs);
    for (;;) {
      const size_t colon = rest.find(':');
      const std::string_view folder = rest.substr(0, colon);
      if (folder.empty())
        AddSystemFolders(folders);
      else
        folders.emplace_back(folder);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  } else {
    AddSystemFolders(folders);
  }
  return folders;
}

CursorAddressing CursorAddressingOfEntry(const std::string& bytes) {
  if (bytes.size() < kHeaderBytes) return CursorAddressing::kUnknown;
  const int magic = ShortAt(bytes, 0);
  if (magic != kLegacyMagic && magic != kExtendedMagic) return CursorAddressing::kUnknown;
  const int numberBytes = magic == kLegacyMagic ? 2 : 4;
  const int namesBytes = ShortAt(bytes, 2);
  const int booleans = ShortAt(bytes, 4);
  const int numbers = ShortAt(bytes, 6);
  const int strings = ShortAt(bytes, 8);
  const int tableBytes = ShortAt(bytes, 10);
  if (namesBytes < 0 || booleans < 0 || numbers < 0 || strings < 0 || tableBytes < 0)
    return CursorAddressing::kUnknown;
  size_t at = kHeaderBytes + static_cast<size_t>(namesBytes) + static_cast<size_t>(booleans);
  at += at % 2;  // the numbers start on an even byte
  at += static_cast<size_t>(numbers) * static_cast<size_t>(numberBytes);
  const size_t table = at + 2 * static_cast<size_t>(strings);
  if (table + static_cast<size_t>(tableBytes) > bytes.size()) return CursorAddressing::kUnknown;
  if (strings <= kCupIndex) return CursorAddressing::kMissing;
  const int offset = ShortAt(bytes, at + 2 * kCupIndex);
  if (offset < 0) return CursorAddressing::kMissing;  // -1 absent, -2 cancelled
  if (offset >= tableBytes) return CursorAddressing::kUnknown;
  return bytes[table + static_cast<size_t>(offset)] == 0 ? CursorAddressing::kMissing
                                                         : CursorAddressing::kPresent;
}

CursorAddressing CursorAddressingOf(const std::string& term,
                                    const std::vector<std::string>& folders) {
  // A name that could leave the folder is no terminal name.
  if (term.empty() || term.find('/') != std::string::npos || term == "." || term == "..")
    return CursorAddressing::kUnknown;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(term[0]));
  for (const std::string& folder : folders) {
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      std::string bytes;
      if (ReadSmallFile(folder + "/" + sub + "/" + term, bytes))
        return CursorAddressingOfEntry(bytes);
    }
  }
  return CursorAddressing::kUnknown;
}

std::string FullScreenRefusal(const char* term, const TerminfoPlaces& places) {
  const std::string need = "Dieses Programm braucht ein Vollbild-Terminal mit Cursorsteuerung";
  if (term == nullptr || *term == 0) return need + ", aber TERM ist nicht gesetzt.";
  const std::string name(term);
  if (name == "dumb" ||
      CursorAddressingOf(name, TerminfoFolders(places)) == CursorAddressing::kMissing)
    return need + " (TERM=" + name + " kann das nicht).";
  return {};
}

}  // namespace kb
