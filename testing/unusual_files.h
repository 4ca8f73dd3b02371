#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "system/file_handle.h"

namespace kb::test {

// The kinds of file that are never replaced, as a test makes them.
enum class Kind { kFifo, kSocket, kFolder, kDevice };

inline const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::kFifo:
      return "FIFO";
    case Kind::kSocket:
      return "socket";
    case Kind::kFolder:
      return "folder";
    case Kind::kDevice:
      return "character device";
  }
  return "";
}

// Makes a file of the kind at path; false when the test may not (a device needs root).
inline bool Make(Kind kind, const std::string& path) {
  switch (kind) {
    case Kind::kFifo:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case Kind::kSocket: {
      const FileHandle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.size() >= sizeof address.sun_path) return false;
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      return socket.valid() &&
             ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    case Kind::kFolder:
      return ::mkdir(path.c_str(), 0700) == 0;
    case Kind::kDevice:
      return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
  }
  return false;
}

// Whether path (not followed) still is the kind of file the test made.
inline bool StillThe(Kind kind, const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return false;
  switch (kind) {
    case Kind::kFifo:
      return S_ISFIFO(status.st_mode);
    case Kind::kSocket:
      return S_ISSOCK(status.st_mode);
    case Kind::kFolder:
      return S_ISDIR(status.st_mode);
    case Kind::kDevice:
      return S_ISCHR(status.st_mode) && status.st_rdev == ::makedev(1, 3);
  }
  return false;
}

// The kinds a test can make here: a device only as root (the others say it is left out).
inline std::vector<Kind> KindsToMake() {
  if (::geteuid() == 0) return {Kind::kFifo, Kind::kSocket, Kind::kFolder, Kind::kDevice};
  std::cout << "[  SKIPPED ] no character device: only root may make one\n";
  return {Kind::kFifo, Kind::kSocket, Kind::kFolder};
}

}  // namespace kb::test
