#pragma once

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#endif

namespace kb::test {

// Whether a descriptor is still open (a test checks that what it handed on was closed).
inline bool DescriptorOpen(int fd) {
#ifdef _WIN32
  return ::_get_osfhandle(fd) != -1;
#else
  return ::fcntl(fd, F_GETFD) != -1;
#endif
}

}  // namespace kb::test
