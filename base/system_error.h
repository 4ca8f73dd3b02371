#pragma once

#include <stdexcept>
#include <string>

namespace kb {

// The error number of a device, FIFO or socket where a regular file is wanted; no errno value.
inline constexpr int kNotRegularFile = 0x4B420001;
// The error numbers of causes only Windows reports, which errno has no value for.
inline constexpr int kFileInUse = 0x4B420002;       // opened by another program that shares it not
inline constexpr int kRangeLocked = 0x4B420003;     // a part of it locked by another program
inline constexpr int kNameNotAllowed = 0x4B420004;  // no name Windows lets a file have
inline constexpr int kDriveNotReady = 0x4B420005;   // no medium in the drive
inline constexpr int kNetworkGone = 0x4B420006;     // the network path cannot be reached
// Any other Windows error code is kWindowsError plus the code.
inline constexpr int kWindowsError = 0x4B570000;

// A failure of a file or console operation that the program does not handle itself.
class RuntimeFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A system call that failed: what was being done and the errno it left.
class SystemError : public RuntimeFailure {
 public:
  // operation says what was being done, for example "Lesefehler in der Ansi-Datei X.1".
  SystemError(const std::string& operation, int error);
  const std::string& Operation() const { return operation_; }
  int Error() const { return error_; }

 private:
  std::string operation_;
  int error_;
};

// The German cause of an errno value (or one of the numbers above); for the rare ones a German
// sentence with the number and the system's own text.
std::string SystemErrorCause(int error);

// The text of a system error: the operation, ": " and the German cause of errno.
std::string DescribeSystemError(const std::string& operation, int error);

}  // namespace kb
