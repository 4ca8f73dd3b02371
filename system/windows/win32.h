#pragma once

#include <windows.h>

#include <string>

namespace kb::win32 {

// The UTF-16 form of a UTF-8 name for the wide functions; false with errno set when the bytes
// are no UTF-8 (no Windows name can hold them).
bool WideName(const std::string& utf8, std::wstring& wide);

// The UTF-8 form of a UTF-16 name as Windows gives it.
std::string Utf8Name(const wchar_t* wide, size_t length);
std::string Utf8Name(const std::wstring& wide);

// The errno value for a Windows error code (see base/system_error.h for those errno lacks).
int ErrnoFor(DWORD error);

// Sets errno from GetLastError(); returns the value set.
int SetErrnoFromLastError();

// Opens a file by its UTF-8 name with CreateFileW, which every other argument goes to; an
// invalid handle with errno set when it cannot be opened.
HANDLE OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);

// Every sharing mode: other programs may read, write, rename and remove the file meanwhile.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Wraps an open handle in a descriptor of the C runtime (binary, the handle closed with it);
// -1 with errno set, the handle closed, on failure.
int DescriptorFor(HANDLE handle);

// The handle behind a descriptor; INVALID_HANDLE_VALUE when there is none.
HANDLE HandleOf(int fd);

// Locks the one byte far behind every file's end (reads and writes stay free) without waiting;
// false with errno set, kRangeLocked when another handle holds it.
bool LockFarByte(HANDLE file);

}  // namespace kb::win32
