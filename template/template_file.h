#pragma once

#include <string>
#include <string_view>

#include "system/replace_file.h"
#include "template/record.h"

namespace kb {

// Where the template NAME (CP437) lies on disk: NAME.VLX as DiskPath writes it (UTF-8).
std::string TemplatePath(std::string_view name);
// Where the writer keeps the previous template: NAME.BAK on disk (UTF-8).
std::string TemplateBackupPath(std::string_view name);

// The file name of the template as the console shows it: the name followed by ".VLX".
std::string TemplateFileName(std::string_view name);
// The file name of the previous template as the console shows it: the name followed by ".BAK".
std::string TemplateBackupName(std::string_view name);

// Writes the record as the template file at path (see WriteFileReplacing).
SaveResult WriteTemplateFile(const TemplateRecord& record, const std::string& path,
                             const SaveOptions& options = {});

}  // namespace kb
