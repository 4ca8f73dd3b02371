#include "workshop/open.h"

#include <cerrno>
#include <chrono>

#include "base/system_error.h"
#include "chat/check.h"
#include "system/file_names.h"
#include "system/files.h"
#include "system/replace_file.h"
#include "template/template_file.h"
#include "workshop/program.h"

namespace kb {
namespace {

constexpr std::string_view kKeptSuffix = ".SAV";

// Moves a broken NAME.SAV aside and says so: briefly for the screen, with the reason afterwards.
void NoteBrokenKeptEdit(OpenedTemplate& opened, std::string why) {
  if (why.ends_with('.')) why.pop_back();
  const std::string title(kWorkshopProgram.title);
  const std::string& path = opened.keptPath;
  std::string aside;
  std::string problem;
  if (MoveKeptEditAside(path, aside, problem)) {
    opened.brokenKeptNotice = path + " ist unbrauchbar und heißt jetzt " + aside + ".";
    opened.brokenKeptReport =
        title + ": " + path + " war unbrauchbar (" + why + ") und heißt jetzt " + aside + ".";
  } else {
    opened.brokenKeptNotice = path + " ist unbrauchbar und ließ sich nicht umbenennen.";
    opened.brokenKeptReport = title + ": " + path + " ist unbrauchbar (" + why + "). " + problem;
  }
}

// The kept edit worth offering: NAME.SAV when it is usable and differs from the opened record;
// one that holds the opened record loses nothing when replaced and counts as the run's own. A
// broken one is moved aside and described. The older ones moved aside before are listed.
void LookForKeptEdit(OpenedTemplate& opened) {
  const KeptEditFile kept = ReadKeptEditFile(opened.keptPath, opened.fingerprint);
  if (kept.kind == KeptEditFile::Kind::kBroken) NoteBrokenKeptEdit(opened, kept.problem);
  opened.olderKept = OlderKeptEdits(opened.keptPath);
  if (kept.kind != KeptEditFile::Kind::kUsable) return;
  if (SameBytes(kept.record, opened.record)) {
    opened.ownKept = kept.bytes;
    return;
  }
  opened.keptEdit = kept.record;
  opened.keptOrigin = kept.origin;
  opened.keptBytes = kept.bytes;
}

// Makes room for this run's NAME.SAV: one there that is not this run's is moved aside and noted.
// False with a German problem text when it stays; a folder or a special file stays too and the
// write then fails.
bool MakeRoomForKeptEdit(OpenedTemplate& opened, std::string& aside, std::string& problem) {
  const std::string& path = opened.keptPath;
  if (KindAt(path) != FileKind::kRegular) return true;
  if (opened.ownKept && FileHolds(path, *opened.ownKept)) return true;
  if (!MoveOlderKeptEditAside(path, aside, problem)) return false;
  opened.movedKept.push_back(aside);
  return true;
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
  result.fingerprint = FingerprintOf(result.record);
  LookForKeptEdit(result);
  opened = std::move(result);
  return true;
}

std::string OlderKeptLine(const std::vector<std::string>& older) {
  if (older.empty()) return {};
  const std::string where =
      older.size() == 1 ? older.front() : older.front() + " bis " + older.back();
  return "Ältere ungespeicherte Änderungen liegen in " + where + ".";
}

void TakeOverKeptEdit(OpenedTemplate& opened) {
  if (opened.keptEdit) opened.ownKept = opened.keptBytes;
}

KeptEditResult KeepEdit(const TemplateRecord& edited, OpenedTemplate& opened) {
  const std::string title(kWorkshopProgram.title);
  const std::string& path = opened.keptPath;
  std::string aside;
  std::string problem;
  if (!MakeRoomForKeptEdit(opened, aside, problem)) {
    return {false,
            title + ": Die ungespeicherten Änderungen sind verloren, das vorige " + path +
                " bleibt: " + problem,
            "Zwischenstand nicht gesichert: das vorige " + path + " lässt sich nicht umbenennen."};
  }
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::string bytes = KeptEditBytes(edited, opened.fingerprint, now);
  SaveOptions options;
  options.keepBackup = false;
  options.replaceName = true;
  const SaveResult result = WriteFileReplacing(path, bytes.data(), bytes.size(), options);
  if (!result)
    return {false,
            title + ": Die ungespeicherten Änderungen sind verloren. " + WriteProblem(path, result),
            ""};
  opened.ownKept = bytes;
  const std::string notice =
      aside.empty()
          ? ""
          : "Zwischenstand in " + path + " gesichert; das vorige heißt jetzt " + aside + ".";
  return {true,
          title + ": Die ungespeicherten Änderungen stehen in " + path +
              "; beim nächsten Start kann die Arbeit dort fortgesetzt werden.",
          notice};
}

void NoteSavedTemplate(OpenedTemplate& opened, const TemplateRecord& saved) {
  opened.record = saved;
  opened.fingerprint = FingerprintOf(saved);
}

bool DiscardKeptEdit(OpenedTemplate& opened, std::string& problem) {
  // The one file the workshop removes itself: the writer never deletes a finished file.
  const std::string& path = opened.keptPath;
  if (!opened.ownKept || !FileHolds(path, *opened.ownKept)) return true;
  if (!RemoveFile(path) && errno != ENOENT) {
    problem = DescribeSystemError(path + " konnte nicht gelöscht werden", errno) + ".";
    return false;
  }
  opened.ownKept.reset();
  return true;
}

bool SaveTemplate(TemplateDocument& document, OpenedTemplate& opened, std::string& problem) {
  const std::string path = TemplatePath(opened.name);
  const SaveResult result = WriteTemplateFile(document.Record(), path);
  if (!result) {
    problem = WriteProblem(path, result);
    return false;
  }
  document.MarkSaved();
  std::string ignored;
  DiscardKeptEdit(opened, ignored);
  return true;
}

}  // namespace kb
