#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "template/record.h"

namespace kb {

// The NAME.VLX an edit was made from, as NAME.SAV remembers it: its size and a hash of its bytes.
struct TemplateFingerprint {
  uint64_t size = 0;
  uint64_t hash = 0;
  friend bool operator==(const TemplateFingerprint&, const TemplateFingerprint&) = default;
};

// The fingerprint of a template file holding exactly this record.
TemplateFingerprint FingerprintOf(const TemplateRecord& record);

// NAME.SAV on disk: a header of its own, then the record. All numbers are little-endian.
//   0  8 bytes  magic "KBWSAV\x1a\0"
//   8  4 bytes  version (1)
//  12  8 bytes  size of the NAME.VLX the edit was made from
//  20  8 bytes  FNV-1a 64 hash of that NAME.VLX's bytes
//  28  8 bytes  when NAME.SAV was written: seconds since 1970-01-01 UTC
//  36  2389 bytes  the edited record
inline constexpr size_t kKeptEditHeaderSize = 36;
inline constexpr size_t kKeptEditFileSize = kKeptEditHeaderSize + sizeof(TemplateRecord);
inline constexpr uint32_t kKeptEditVersion = 1;

// The bytes of NAME.SAV for an edit made from the template with that fingerprint.
std::string KeptEditBytes(const TemplateRecord& edited, const TemplateFingerprint& from,
                          int64_t writtenAt);

// Where a kept edit comes from, compared with the NAME.VLX opened now.
enum class KeptEditOrigin {
  kThisTemplate,   // made from this very NAME.VLX
  kOlderTemplate,  // made from a NAME.VLX that has changed since
  kUnknown,        // the headerless form of earlier versions: a bare record
};

// What NAME.SAV holds.
struct KeptEditFile {
  enum class Kind { kNone, kUsable, kBroken } kind = Kind::kNone;
  KeptEditOrigin origin = KeptEditOrigin::kUnknown;
  TemplateRecord record{};
  int64_t writtenAt = 0;  // 0 for the headerless form
  std::string problem;    // for kBroken: why (German, UTF-8, no file name, no full stop)
  std::string bytes;      // for kUsable: the file as read
};

// Reads NAME.SAV at path and tells where it comes from, given the fingerprint of NAME.VLX. A file
// that cannot be read, has the wrong magic, version or size, or holds a record the workshop
// cannot show is kBroken; nothing there is kNone.
KeptEditFile ReadKeptEditFile(const std::string& path, const TemplateFingerprint& current);

// Moves a broken NAME.SAV aside, to the first of NAME.SAV.kaputt, NAME.SAV.kaputt.2 ... that is
// free; the path it got, or false with a German problem text.
bool MoveKeptEditAside(const std::string& path, std::string& aside, std::string& problem);

// Moves a NAME.SAV that the run did not write aside, to the first of NAME.SAV.1, NAME.SAV.2 ...
// that is free; the path it got, or false with a German problem text.
bool MoveOlderKeptEditAside(const std::string& path, std::string& aside, std::string& problem);

// The NAME.SAV.1, NAME.SAV.2 ... beside the NAME.SAV at path, in the order of their numbers.
std::vector<std::string> OlderKeptEdits(const std::string& path);

// Whether the file at path holds exactly these bytes (an unreadable or longer one does not).
bool FileHolds(const std::string& path, std::string_view bytes);

}  // namespace kb
