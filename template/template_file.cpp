/*
 * Derives the names of a template and its backup, for the disk through DiskPath and for the
 * console by plain appending, and saves a record by handing its memory to the replacing writer
 * unchanged.
 */
#include "template/template_file.h"

#include "system/file_names.h"

namespace kb {
namespace {

constexpr std::string_view kTemplateSuffix = ".VLX";
constexpr std::string_view kBackupSuffix = ".BAK";

}  // namespace

std::string TemplatePath(std::string_view name) {
  return DiskPath(name, kTemplateSuffix);
}

std::string TemplateBackupPath(std::string_view name) {
  return DiskPath(name, kBackupSuffix);
}

std::string TemplateFileName(std::string_view name) {
  // Joined byte for byte, so the name keeps its CP437 bytes and letter case.
  return std::string(name) + std::string(kTemplateSuffix);
}

std::string TemplateBackupName(std::string_view name) {
  return std::string(name) + std::string(kBackupSuffix);
}

SaveResult WriteTemplateFile(const TemplateRecord& record, const std::string& path,
                             const SaveOptions& options) {
  return WriteFileReplacing(path, &record, sizeof record, options);
}

}  // namespace kb
