#include "workshop/open.h"

#include <cerrno>

#include "base/system_error.h"
#include "chat/check.h"
#include "system/file_names.h"
#include "system/files.h"
#include "template/template_file.h"
#include "workshop/program.h"

namespace kb {
namespace {

constexpr std::string_view kKeptSuffix = ".SAV";

// The kept edit worth offering: NAME.SAV when it is usable and differs from the opened record.
std::optional<TemplateRecord> OfferedKeptEdit(std::string_view name, const std::string& path,
                                              const TemplateRecord& opened) {
  TemplateRecord kept;
  std::string ignored;
  if (!ReadShowableTemplate(name, path, kept, ignored) || SameBytes(kept, opened))
    return std::nullopt;
  return kept;
}

// The German cause of a failed write.
std::string WriteProblem(const std::string& path, const SaveResult& result) {
  return path + " konnte nicht geschrieben werden: " +
         DescribeSystemError(result.operation, result.error) + ".";
}

}  // namespace

std::string KeptEditPath(std::string_view name) {
  return DiskPath(name, kKeptSuffix);
}

std::string KeptEditFileName(std::string_view name) {
  return std::string(name) + std::string(kKeptSuffix);
}

bool OpenTemplate(std::string_view name, OpenedTemplate& opened, std::string& problem) {
  OpenedTemplate result;
  result.name = std::string(name);
  result.templatePath = TemplatePath(name);
  result.keptPath = KeptEditPath(name);
  if (!ReadShowableTemplate(name, result.templatePath, result.record, problem)) return false;
  result.keptEdit = OfferedKeptEdit(name, result.keptPath, result.record);
  opened = std::move(result);
  return true;
}

KeptEditResult KeepInterruptedEdit(const TemplateRecord& record, std::string_view name) {
  const std::string path = KeptEditPath(name);
  SaveOptions options;
  options.keepBackup = false;
  const SaveResult result = WriteTemplateFile(record, path, options);
  if (!result) {
    return {false, std::string(kWorkshopProgram.title) +
                       ": Die ungespeicherten Änderungen sind verloren. " +
                       WriteProblem(path, result)};
  }
  return {true, std::string(kWorkshopProgram.title) +
                    ": Die ungespeicherten Änderungen stehen in " + path +
                    "; beim nächsten Start kann die Arbeit dort fortgesetzt werden."};
}

bool DiscardKeptEdit(std::string_view name, std::string& problem) {
  // The one file the workshop removes itself: the writer never deletes a finished file.
  const std::string path = KeptEditPath(name);
  if (RemoveFile(path) || errno == ENOENT) return true;
  problem = DescribeSystemError(path + " konnte nicht gelöscht werden", errno) + ".";
  return false;
}

bool SaveTemplate(TemplateDocument& document, std::string_view name, std::string& problem) {
  const std::string path = TemplatePath(name);
  const SaveResult result = WriteTemplateFile(document.Record(), path);
  if (!result) {
    problem = WriteProblem(path, result);
    return false;
  }
  document.MarkSaved();
  std::string ignored;
  DiscardKeptEdit(name, ignored);
  return true;
}

}  // namespace kb
