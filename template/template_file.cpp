#include "template/template_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/write_fully.h"

namespace kb {
namespace {

constexpr FileCalls kSystemCalls = {::write, ::fsync, ::rename};

// Gives a freshly made temporary file the permissions an ordinary new file would get.
void UseDefaultPermissions(int fd) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

// The folder part of a file name, for syncing the rename.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string TemplateFileName(std::string_view name) {
  return std::string(name) + ".VLX";
}

bool WriteTemplateFile(const TemplateRecord& record, std::string_view name) {
  return WriteTemplateFile(record, name, kSystemCalls);
}

bool WriteTemplateFile(const TemplateRecord& record, std::string_view name,
                       const FileCalls& calls) {
  const std::string target = TemplateFileName(name);
  std::string temporary = target + ".tmpXXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  UseDefaultPermissions(fd);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  bool ok = WriteFully(fd, bytes, sizeof record, calls.write) && calls.fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && calls.rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(target);
  return true;
}

}  // namespace kb
