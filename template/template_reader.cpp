#include "template/template_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/system_error.h"
#include "system/file_handle.h"

namespace kb {
namespace {

// Reads up to limit bytes from an open file; false on a read error.
bool ReadUpTo(int fd, size_t limit, std::vector<uint8_t>& bytes) {
  bytes.resize(limit);
  size_t filled = 0;
  while (filled < limit) {
    const ssize_t count = read(fd, bytes.data() + filled, limit - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) break;
    filled += static_cast<size_t>(count);
  }
  bytes.resize(filled);
  return true;
}

}  // namespace

std::optional<TemplateRecord> ReadTemplate(std::span<const uint8_t> bytes) {
  if (bytes.size() != kTemplateFileSize) return std::nullopt;
  TemplateRecord record;
  std::memcpy(&record, bytes.data(), kTemplateFileSize);
  return record;
}

bool ReadTemplateFile(const std::string& path, TemplateFileBytes& file, std::string& problem) {
  // O_NONBLOCK keeps a FIFO from blocking the open; the type check below turns it away.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    problem = DescribeSystemError("Kann " + path + " nicht öffnen", errno) + ".";
    return false;
  }
  FileHandle closer(fd);
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    problem = DescribeSystemError("Kann " + path + " nicht prüfen", errno) + ".";
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    problem = path + " ist keine gewöhnliche Datei.";
    return false;
  }
  // One byte more than a record is enough to tell a long file; its size comes from fstat.
  if (!ReadUpTo(fd, kTemplateFileSize + 1, file.bytes)) {
    problem = DescribeSystemError("Lesefehler in " + path, errno) + ".";
    return false;
  }
  file.size = std::max<uint64_t>(static_cast<uint64_t>(status.st_size), file.bytes.size());
  return true;
}

}  // namespace kb
