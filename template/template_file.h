#pragma once

#include <string>
#include <string_view>

#include "system/replace_file.h"
#include "template/record.h"

namespace kb {

// The file name of the template: the name followed by ".VLX".
std::string TemplateFileName(std::string_view name);

// Writes the record as the template file at path (see WriteFileReplacing).
SaveResult WriteTemplateFile(const TemplateRecord& record, const std::string& path,
                             const SaveOptions& options = {});

}  // namespace kb
