#include "system/files.h"

#include <cerrno>

namespace kb {

bool CloseDescriptor(int) {
  errno = ENOSYS;
  return false;
}

FileHandle OpenForReading(const std::string&) {
  errno = ENOSYS;
  return FileHandle();
}

bool StatusOf(const FileHandle&, FileStatus&) {
  errno = ENOSYS;
  return false;
}

std::ptrdiff_t ReadSome(const FileHandle&, void*, size_t) {
  errno = ENOSYS;
  return -1;
}

FileKind KindAt(const std::string&) {
  return FileKind::kMissing;
}

bool SomethingAt(const std::string&) {
  return false;
}

std::optional<std::vector<std::string>> FolderEntries(const std::string&) {
  return std::nullopt;
}

bool MakeFolder(const std::string&) {
  errno = ENOSYS;
  return false;
}

bool RemoveFile(const std::string&) {
  errno = ENOSYS;
  return false;
}

bool RemoveFile(const std::string& path, int& error) {
  error = RemoveFile(path) ? 0 : errno;
  return error == 0;
}

std::string AbsolutePath(const std::string& path) {
  return path;
}

}  // namespace kb
