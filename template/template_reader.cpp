#include "template/template_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/system_error.h"
#include "system/files.h"

namespace kb {
namespace {

// Reads up to limit bytes from an open file; false on a read error.
bool ReadUpTo(const FileHandle& file, size_t limit, std::vector<uint8_t>& bytes) {
  bytes.resize(limit);
  size_t filled = 0;
  while (filled < limit) {
    const std::ptrdiff_t count = ReadSome(file, bytes.data() + filled, limit - filled);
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
  // A FIFO does not block the open; the type check below turns it away.
  const FileHandle handle = OpenForReading(path);
  if (!handle.valid()) {
    problem = DescribeSystemError("Kann " + path + " nicht öffnen", errno) + ".";
    return false;
  }
  FileStatus status;
  if (!StatusOf(handle, status)) {
    problem = DescribeSystemError("Kann " + path + " nicht prüfen", errno) + ".";
    return false;
  }
  if (status.kind != FileKind::kRegular) {
    problem = path + " ist keine gewöhnliche Datei.";
    return false;
  }
  // One byte more than a record is enough to tell a long file; its size comes from fstat.
  if (!ReadUpTo(handle, kTemplateFileSize + 1, file.bytes)) {
    problem = DescribeSystemError("Lesefehler in " + path, errno) + ".";
    return false;
  }
  file.size = std::max<uint64_t>(status.size, file.bytes.size());
  return true;
}

}  // namespace kb
