#include "template/template_file.h"

namespace kb {

std::string TemplateFileName(std::string_view name) {
  return std::string(name) + ".VLX";
}

SaveResult WriteTemplateFile(const TemplateRecord& record, const std::string& path,
                             const SaveOptions& options) {
  return WriteFileReplacing(path, &record, sizeof record, options);
}

}  // namespace kb
