/*
 * Supplies the file primitives for POSIX systems as thin wrappers around system calls. Failures
 * are reported through return values, with errno left as the call set it, so a caller must read it
 * before doing anything else that may change it. Reading goes through a FileHandle, which owns the
 * descriptor, while the other functions work on paths and keep nothing open afterwards.
 */
#include "system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace kb {
namespace {

// The kind of file a status describes.
FileKind KindOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(status.st_mode)) return FileKind::kFolder;
  // Devices, sockets and FIFOs end up here.
  return FileKind::kOther;
}

// Closes a directory stream when the listing ends.
struct DirCloser {
  DIR* dir;
  ~DirCloser() {
    if (dir != nullptr) closedir(dir);
  }
};

}  // namespace

bool CloseDescriptor(int fd) {
  // An interrupted close is not repeated: the descriptor may already be free, and its number may
  // belong to a file opened by another thread.
  return ::close(fd) == 0;
}

FileHandle OpenForReading(const std::string& path) {
  // O_NONBLOCK keeps a FIFO from blocking the open; it has no effect on regular files. POSIX
  // reads are binary already.
  return FileHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

bool StatusOf(const FileHandle& file, FileStatus& status) {
  struct stat found {};
  if (::fstat(file.get(), &found) != 0) return false;
  status.kind = KindOf(found);
  status.size = static_cast<uint64_t>(found.st_size);
  return true;
}

std::ptrdiff_t ReadSome(const FileHandle& file, void* buffer, size_t size) {
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, size);
    // EINTR means that nothing was read yet, so the same buffer can be used again.
    if (count >= 0 || errno != EINTR) return count;
  }
}

FileKind KindAt(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? KindOf(status) : FileKind::kMissing;
}

bool SomethingAt(const std::string& path) {
  struct stat status {};
  // lstat looks at the link itself, where stat would fail on a dangling one.
  return ::lstat(path.c_str(), &status) == 0;
}

std::optional<std::vector<std::string>> FolderEntries(const std::string& folder) {
  const DirCloser stream{::opendir(folder.c_str())};
  if (stream.dir == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(stream.dir)) {
    // The entry may be overwritten by the next readdir, so its name is copied at once.
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

bool MakeFolder(const std::string& path) {
  // Accepting EEXIST lets MakeFolders carry on when another process makes the folder just after it
  // was found missing.
  return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool RemoveFile(const std::string& path, int& error) {
  // errno is read only after a failure, since a successful call does not reset it.
  error = RemoveFile(path) ? 0 : errno;
  return error == 0;
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return path;
  const std::string folder = current.string();
  if (path.empty()) return folder;
  // The root folder already ends in a slash: "/" and "x" give "/x", not "//x".
  return folder + (folder.ends_with('/') ? "" : "/") + path;
}

}  // namespace kb
