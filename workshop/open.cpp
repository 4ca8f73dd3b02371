#include "workshop/open.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ansi/file_names.h"
#include "base/system_error.h"
#include "preview/check.h"
#include "template/template_file.h"
#include "template/template_reader.h"

namespace kb {
namespace {

constexpr const char* kTemplateSuffix = ".VLX";
constexpr const char* kKeptSuffix = ".SAV";

// Reads template NAME's file at path and checks that the workshop can edit it; false with a
// German problem.
bool ReadUsableTemplate(std::string_view name, const std::string& path, TemplateRecord& record,
                        std::string& problem) {
  TemplateFileBytes file;
  if (!ReadTemplateFile(path, file, problem)) return false;
  const std::optional<TemplateRecord> read = ReadTemplate(file.bytes);
  if (!read || file.size != kTemplateFileSize) {
    problem = path + " ist unbrauchbar: " + std::to_string(file.size) + " statt " +
              std::to_string(kTemplateFileSize) + " Bytes.";
    return false;
  }
  const std::string unusable = PreviewProblem(*read);
  if (!unusable.empty()) {
    problem = path + " ist unbrauchbar: " + unusable +
              " Einzelheiten zeigt kulissenbau-vorschau --check " + ShownName(name) + ".";
    return false;
  }
  record = *read;
  return true;
}

bool SameBytes(const TemplateRecord& a, const TemplateRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The kept edit worth offering: NAME.SAV when it is usable and differs from the opened record.
std::optional<TemplateRecord> OfferedKeptEdit(std::string_view name, const std::string& path,
                                              const TemplateRecord& opened) {
  TemplateRecord kept;
  std::string ignored;
  if (!ReadUsableTemplate(name, path, kept, ignored) || SameBytes(kept, opened))
    return std::nullopt;
  return kept;
}

// The German cause of a failed write.
std::string WriteProblem(const std::string& path, const SaveResult& result) {
  return path + " konnte nicht geschrieben werden: " +
         DescribeSystemError(result.operation, result.error) + ".";
}

}  // namespace

bool OpenTemplate(std::string_view name, OpenedTemplate& opened, std::string& problem) {
  OpenedTemplate result;
  result.name = std::string(name);
  result.templatePath = DiskPath(name, kTemplateSuffix);
  result.keptPath = DiskPath(name, kKeptSuffix);
  if (!ReadUsableTemplate(name, result.templatePath, result.record, problem)) return false;
  result.keptEdit = OfferedKeptEdit(name, result.keptPath, result.record);
  opened = std::move(result);
  return true;
}

KeptEditResult KeepInterruptedEdit(const TemplateRecord& record, std::string_view name) {
  const std::string path = DiskPath(name, kKeptSuffix);
  SaveOptions options;
  options.keepBackup = false;
  const SaveResult result = WriteTemplateFile(record, path, options);
  if (!result) {
    return {false, "Kulissenbau-Werkstatt: Die ungespeicherten Änderungen sind verloren. " +
                       WriteProblem(path, result)};
  }
  return {true, "Kulissenbau-Werkstatt: Die ungespeicherten Änderungen stehen in " + path +
                    "; beim nächsten Start kann die Arbeit dort fortgesetzt werden."};
}

bool DiscardKeptEdit(std::string_view name, std::string& problem) {
  // The one file the workshop removes itself: the writer never deletes a finished file.
  const std::string path = DiskPath(name, kKeptSuffix);
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  problem = DescribeSystemError(path + " konnte nicht gelöscht werden", errno) + ".";
  return false;
}

bool SaveTemplate(TemplateDocument& document, std::string_view name, std::string& problem) {
  const std::string path = DiskPath(name, kTemplateSuffix);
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
