#include "system/file_identity.h"

#include "system/windows/win32.h"

namespace kb {
namespace {

// 100-nanosecond steps from 1601 to 1970, the start of Windows' file times and of the epoch.
constexpr int64_t kEpochInFileTime = 116444736000000000;

}  // namespace

// The volume's serial number and the file's index on it tell files apart as device and inode do.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  const HANDLE file = win32::OpenFile(path, FILE_READ_ATTRIBUTES, win32::kShareAll, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool told = ::GetFileInformationByHandle(file, &info);
  ::CloseHandle(file);
  if (!told) return std::nullopt;
  FileIdentity identity;
  identity.device = info.dwVolumeSerialNumber;
  identity.inode = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  identity.size = static_cast<int64_t>((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
  const int64_t written = static_cast<int64_t>(
      (uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime);
  identity.modifiedNs = (written - kEpochInFileTime) * 100;
  return identity;
}

}  // namespace kb
