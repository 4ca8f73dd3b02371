/*
 * Builds a bounded whole-file read and the making of nested folders from the primitives that each
 * system supplies. The read checks the open handle, not the path, so the file it examined is the
 * one it reads. Folders are made from the outermost inwards, stopping at the first that fails.
 */
#include "system/files.h"

#include <cerrno>

namespace kb {

std::optional<std::string> ReadSmallFile(const std::string& path, size_t limit) {
  const FileHandle file = OpenForReading(path);
  FileStatus status;
  if (!file.valid() || !StatusOf(file, status) || status.kind != FileKind::kRegular ||
      status.size > limit)
    return std::nullopt;
  // One byte more than the limit tells a file that grew since its size was looked at.
  std::string bytes(limit + 1, '\0');
  size_t filled = 0;
  // A read may return fewer bytes than asked for, so only a count of 0 means the end.
  while (filled < bytes.size()) {
    const std::ptrdiff_t count = ReadSome(file, bytes.data() + filled, bytes.size() - filled);
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    filled += static_cast<size_t>(count);
  }
  if (filled > limit) return std::nullopt;
  bytes.resize(filled);
  return bytes;
}

FoldersOutcome MakeFolders(const std::string& path) {
  size_t end = 0;
  while (end != std::string::npos) {
    // Searching from end + 1 steps over a leading slash: "/a/b" gives "/a", then "/a/b".
    end = path.find('/', end + 1);
    const std::string folder = path.substr(0, end);
    const FileKind kind = KindAt(folder);
    if (kind == FileKind::kFolder) continue;
    if (kind != FileKind::kMissing) return {FoldersMade::kNotAFolder, folder, 0};
    if (!MakeFolder(folder)) return {FoldersMade::kFailed, folder, errno};
  }
  return {};
}

}  // namespace kb
