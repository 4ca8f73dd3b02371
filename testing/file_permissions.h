#pragma once

#ifdef _WIN32

namespace kb::test {

// Windows has no permission bits a test could take away (only the read-only attribute): every
// test that needs a file it may not read says so and is left out.
class FilePermissionsObeyed {
 public:
  FilePermissionsObeyed() {}
  bool Obeyed() const { return false; }
};

}  // namespace kb::test

#else

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kb::test {

// While it lives, this thread obeys file permissions even when run as root: the capabilities
// that override them are taken out of the effective set, and put back at the end.
class FilePermissionsObeyed {
 public:
  FilePermissionsObeyed() {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      reduced[capability / 32].effective &= ~(1u << (capability % 32));
    active_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~FilePermissionsObeyed() {
    if (active_) syscall(SYS_capset, &header_, saved_);
  }
  FilePermissionsObeyed(const FilePermissionsObeyed&) = delete;
  FilePermissionsObeyed& operator=(const FilePermissionsObeyed&) = delete;
  // Whether permissions are obeyed now: capabilities dropped, or an ordinary user anyway.
  bool Obeyed() const { return active_ || ::geteuid() != 0; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

}  // namespace kb::test

#endif
