#include "system/find_ignoring_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>

#include "base/utf8.h"

namespace kb {
namespace {

// The capital of a letter that has one among ASCII, Latin-1 and basic Greek; others unchanged.
char32_t CapitalOf(char32_t cp) {
  if (cp >= U'a' && cp <= U'z') return cp - U'a' + U'A';
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;  // à … þ, without ÷
  if (cp == 0xFF) return 0x178;                                  // ÿ
  if (cp == 0x3C2) return 0x3A3;                                 // final sigma
  if (cp >= 0x3B1 && cp <= 0x3C9) return cp - 0x20;              // α … ω
  return cp;
}

// Closes a directory stream when the lookup ends.
struct DirCloser {
  DIR* dir;
  ~DirCloser() {
    if (dir != nullptr) closedir(dir);
  }
};

}  // namespace

std::string FoldCase(std::string_view utf8) {
  std::string folded;
  Utf8Decoder decoder;
  size_t start = 0;  // where the character being decoded began
  for (size_t i = 0; i < utf8.size(); ++i) {
    char32_t cp = 0;
    switch (decoder.Feed(static_cast<uint8_t>(utf8[i]), cp)) {
      case Utf8Decoder::Result::kPending:
        continue;
      case Utf8Decoder::Result::kDone: {
        const Utf8Bytes bytes = EncodeUtf8(CapitalOf(cp));
        folded.append(bytes.bytes, bytes.length);
        break;
      }
      case Utf8Decoder::Result::kBroken:
        folded.append(utf8.substr(start, i + 1 - start));
        break;
      case Utf8Decoder::Result::kRejected:
        folded.append(utf8.substr(start, i - start));
        --i;  // the byte starts afresh
        break;
    }
    start = i + 1;
  }
  folded.append(utf8.substr(start));  // a character cut off at the end
  return folded;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<std::string> FindOneIgnoringCase(const std::string& folder, std::string_view name,
                                               EntryKind kind) {
  const DirCloser stream{opendir(folder.c_str())};
  if (stream.dir == nullptr) return std::nullopt;
  const std::string wanted = FoldCase(name);
  std::optional<std::string> found;
  while (const dirent* entry = readdir(stream.dir)) {
    const std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == ".." || FoldCase(entryName) != wanted) continue;
    if (kind == EntryKind::Folder && !IsFolder(folder + "/" + std::string(entryName))) continue;
    if (found) return std::nullopt;  // two or more: the name is not clear
    found = std::string(entryName);
  }
  return found;
}

}  // namespace kb
