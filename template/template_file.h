#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "base/write_fully.h"
#include "template/record.h"

namespace kb {

// The system calls the writer uses; tests replace them to make a step fail.
struct FileCalls {
  WriteCall write;
  int (*fsync)(int);
  int (*rename)(const char*, const char*);
};

// The file name of the template: the name followed by ".VLX".
std::string TemplateFileName(std::string_view name);

// Writes the record as NAME.VLX atomically: a temporary file in the same folder, one block,
// synced, then renamed over the old file. On failure nothing is left and an old file stays.
bool WriteTemplateFile(const TemplateRecord& record, std::string_view name);
bool WriteTemplateFile(const TemplateRecord& record, std::string_view name, const FileCalls& calls);

}  // namespace kb
