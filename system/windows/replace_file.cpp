#include "system/replace_file.h"

#include <cerrno>

namespace kb {

int SyncFile(int) {
  errno = ENOSYS;
  return -1;
}

int RenameFile(const char*, const char*) {
  errno = ENOSYS;
  return -1;
}

int LinkFile(const char*, const char*) {
  errno = ENOSYS;
  return -1;
}

std::string BackupPath(const std::string& path) {
  return path + ".BAK";
}

SaveResult WriteFileReplacing(const std::string& path, const void*, size_t, const SaveOptions&) {
  return {"Ersetzen von " + path, ENOSYS};
}

}  // namespace kb
