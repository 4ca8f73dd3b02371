#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "template/record.h"

namespace kb {

// The size every template file has: one record, nothing else.
inline constexpr size_t kTemplateFileSize = sizeof(TemplateRecord);

// The record that the bytes of a template file hold, or nothing when their size is not 2389.
std::optional<TemplateRecord> ReadTemplate(std::span<const uint8_t> bytes);

// What reading a template file brought: its bytes (at most one more than a record), its real size.
struct TemplateFileBytes {
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
};

// Reads the template file at path (on disk, UTF-8); false with a German problem text naming the
// path and the cause when it cannot be read.
bool ReadTemplateFile(const std::string& path, TemplateFileBytes& file, std::string& problem);

}  // namespace kb
