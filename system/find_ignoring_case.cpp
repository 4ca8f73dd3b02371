#include "system/find_ignoring_case.h"

#include <string_view>

#include "base/utf8.h"
#include "system/files.h"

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
  return KindAt(path) == FileKind::kFolder;
}

std::optional<std::string> FindOneIgnoringCase(const std::string& folder, std::string_view name,
                                               EntryKind kind) {
  const std::optional<std::vector<std::string>> entries = FolderEntries(folder);
  if (!entries) return std::nullopt;
  const std::string wanted = FoldCase(name);
  std::optional<std::string> found;
  for (const std::string& entryName : *entries) {
    if (FoldCase(entryName) != wanted) continue;
    if (kind == EntryKind::Folder && !IsFolder(folder + "/" + entryName)) continue;
    if (found) return std::nullopt;  // two or more: the name is not clear
    found = entryName;
  }
  return found;
}

}  // namespace kb
