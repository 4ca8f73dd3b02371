#include "terminal/terminal_kind.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "system/files.h"

namespace kb {
namespace {

constexpr int kLegacyMagic = 0432;     // numbers of two bytes
constexpr int kExtendedMagic = 01036;  // numbers of four bytes
constexpr int kCupIndex = 10;          // "cup" among the string capabilities
constexpr int kBceIndex = 28;          // "bce" among the boolean capabilities
constexpr int kHeaderBytes = 12;
constexpr size_t kMaxEntryBytes = 32 * 1024;  // the largest entry the terminal library writes

// The system folders, as the common builds of the terminal library search them.
constexpr const char* kSystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

// The little-endian signed 16-bit number at `at`.
int ShortAt(const std::string& bytes, size_t at) {
  const auto low = static_cast<uint8_t>(bytes[at]);
  const auto high = static_cast<uint8_t>(bytes[at + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

// The bytes of the entry file (at most kMaxEntryBytes); false when it cannot be read.
bool ReadEntryFile(const std::string& path, std::string& bytes) {
  std::optional<std::string> read = ReadSmallFile(path, kMaxEntryBytes);
  if (!read) return false;
  bytes = std::move(*read);
  return true;
}

// Adds the system folders to the list.
void AddSystemFolders(std::vector<std::string>& folders) {
  for (const char* folder : kSystemFolders) folders.emplace_back(folder);
}

// Where the parts of a compiled entry lie; nothing when the bytes are no valid entry.
struct EntryLayout {
  size_t booleansAt = 0;
  int booleans = 0;
  size_t stringsAt = 0;  // the offsets of the string capabilities
  int strings = 0;
  size_t tableAt = 0;  // the string table
  int tableBytes = 0;
};

// The layout of a compiled entry (legacy or extended-number format), checked against its size.
std::optional<EntryLayout> LayoutOf(const std::string& bytes) {
  if (bytes.size() < kHeaderBytes) return std::nullopt;
  const int magic = ShortAt(bytes, 0);
  if (magic != kLegacyMagic && magic != kExtendedMagic) return std::nullopt;
  const int numberBytes = magic == kLegacyMagic ? 2 : 4;
  const int namesBytes = ShortAt(bytes, 2);
  EntryLayout layout;
  layout.booleans = ShortAt(bytes, 4);
  const int numbers = ShortAt(bytes, 6);
  layout.strings = ShortAt(bytes, 8);
  layout.tableBytes = ShortAt(bytes, 10);
  if (namesBytes < 0 || layout.booleans < 0 || numbers < 0 || layout.strings < 0 ||
      layout.tableBytes < 0)
    return std::nullopt;
  layout.booleansAt = kHeaderBytes + static_cast<size_t>(namesBytes);
  size_t at = layout.booleansAt + static_cast<size_t>(layout.booleans);
  at += at % 2;  // the numbers start on an even byte
  at += static_cast<size_t>(numbers) * static_cast<size_t>(numberBytes);
  layout.stringsAt = at;
  layout.tableAt = at + 2 * static_cast<size_t>(layout.strings);
  if (layout.tableAt + static_cast<size_t>(layout.tableBytes) > bytes.size()) return std::nullopt;
  return layout;
}

// Looks the terminal up in the folders ("x/xterm" or "78/xterm"); false when none has it.
bool FindEntry(const std::string& term, const std::vector<std::string>& folders,
               std::string& bytes) {
  // A name that could leave the folder is no terminal name.
  if (term.empty() || term.find('/') != std::string::npos || term == "." || term == "..")
    return false;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(term[0]));
  for (const std::string& folder : folders)
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)})
      if (ReadEntryFile(folder + "/" + sub + "/" + term, bytes)) return true;
  return false;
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
  const std::optional<EntryLayout> layout = LayoutOf(bytes);
  if (!layout) return CursorAddressing::kUnknown;
  if (layout->strings <= kCupIndex) return CursorAddressing::kMissing;
  const int offset = ShortAt(bytes, layout->stringsAt + 2 * kCupIndex);
  if (offset < 0) return CursorAddressing::kMissing;  // -1 absent, -2 cancelled
  if (offset >= layout->tableBytes) return CursorAddressing::kUnknown;
  return bytes[layout->tableAt + static_cast<size_t>(offset)] == 0 ? CursorAddressing::kMissing
                                                                   : CursorAddressing::kPresent;
}

BackColourErase BackColourEraseOfEntry(const std::string& bytes) {
  const std::optional<EntryLayout> layout = LayoutOf(bytes);
  if (!layout) return BackColourErase::kUnknown;
  if (layout->booleans <= kBceIndex) return BackColourErase::kMissing;
  // 1 is set; 0 absent and -2 (0xFE) cancelled.
  return bytes[layout->booleansAt + kBceIndex] == 1 ? BackColourErase::kPresent
                                                    : BackColourErase::kMissing;
}

CursorAddressing CursorAddressingOf(const std::string& term,
                                    const std::vector<std::string>& folders) {
  std::string bytes;
  return FindEntry(term, folders, bytes) ? CursorAddressingOfEntry(bytes)
                                         : CursorAddressing::kUnknown;
}

BackColourErase BackColourEraseOf(const std::string& term,
                                  const std::vector<std::string>& folders) {
  std::string bytes;
  return FindEntry(term, folders, bytes) ? BackColourEraseOfEntry(bytes)
                                         : BackColourErase::kUnknown;
}

bool ErasesRuns(const char* term, const TerminfoPlaces& places) {
  if (term == nullptr || *term == 0) return true;
  return BackColourEraseOf(term, TerminfoFolders(places)) != BackColourErase::kMissing;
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
