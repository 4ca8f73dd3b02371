#include "system/files.h"

namespace kb {

FoldersMade MakeFolders(const std::string& path, std::string& failed) {
  size_t end = 0;
  while (end != std::string::npos) {
    end = path.find('/', end + 1);
    const std::string folder = path.substr(0, end);
    const FileKind kind = KindAt(folder);
    if (kind == FileKind::kFolder) continue;
    failed = folder;
    if (kind != FileKind::kMissing) return FoldersMade::kNotAFolder;
    if (!MakeFolder(folder)) return FoldersMade::kFailed;
  }
  failed.clear();
  return FoldersMade::kMade;
}

}  // namespace kb
