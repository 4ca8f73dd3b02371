#pragma once

#include <utility>

namespace kb {

// Closes a descriptor; false when the system reported an error (a late write failure, say).
bool CloseDescriptor(int fd);

// Owns an open file descriptor and closes it when it goes out of scope, also on a throw.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() { Close(); }
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now; false when close() reported an error (a late write failure, for example).
  bool Close() {
    if (fd_ < 0) return true;
    return CloseDescriptor(std::exchange(fd_, -1));
  }

 private:
  int fd_ = -1;
};

}  // namespace kb
