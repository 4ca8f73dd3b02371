#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "template/record.h"
#include "workshop/document.h"
#include "workshop/kept_edit.h"

namespace kb {

// A template opened for the workshop: its record, where its files lie, and an edit kept from an
// interrupted run that can be continued.
struct OpenedTemplate {
  std::string name;          // CP437, upper case, as the programs hold it
  std::string templatePath;  // NAME.VLX on disk (UTF-8)
  std::string keptPath;      // NAME.SAV on disk (UTF-8)
  TemplateRecord record{};
  // The size and hash of NAME.VLX as opened or last saved: what a kept edit is tied to.
  TemplateFingerprint fingerprint;
  // NAME.SAV when it is a usable record that differs from NAME.VLX; nothing otherwise.
  std::optional<TemplateRecord> keptEdit;
  // Where the offered NAME.SAV comes from.
  KeptEditOrigin keptOrigin = KeptEditOrigin::kThisTemplate;
  // About a broken NAME.SAV found at the start (UTF-8, empty when there was none): the short
  // line for the screen, and the full one with the reason for standard error after the run.
  std::string brokenKeptNotice;
  std::string brokenKeptReport;
};

// Where the workshop keeps an interrupted edit of NAME (CP437): NAME.SAV on disk (UTF-8).
std::string KeptEditPath(std::string_view name);
// The file name of the kept edit as the console shows it: the name followed by ".SAV".
std::string KeptEditFileName(std::string_view name);

// Opens NAME.VLX (name in CP437, upper case) for editing and looks for NAME.SAV. False with a
// German problem text when the file is missing or unreadable, not 2389 bytes long, or its
// MaxUsers is outside 2-10; nothing is written then. A NAME.SAV that cannot be read or is broken
// is moved aside (see MoveKeptEditAside) and described in brokenKeptNotice and brokenKeptReport.
bool OpenTemplate(std::string_view name, OpenedTemplate& opened, std::string& problem);

// What writing an interrupted edit to NAME.SAV gave: success and the German line for stderr.
struct KeptEditResult {
  bool ok = false;
  std::string message;
};

// Keeps the edited record in NAME.SAV, tied to the NAME.VLX opened or last saved: written to a
// temporary file beside it and renamed over the name, without keeping a previous NAME.SAV.
KeptEditResult KeepEdit(const TemplateRecord& edited, const OpenedTemplate& opened);

// Notes that NAME.VLX now holds the saved record: later kept edits are tied to it.
void NoteSavedTemplate(OpenedTemplate& opened, const TemplateRecord& saved);

// Removes NAME.SAV (the operator declined to continue from it); true when it is gone or was not
// there, otherwise false with a German problem text.
bool DiscardKeptEdit(std::string_view name, std::string& problem);

// Writes the document as NAME.VLX with the template writer (the previous file kept as NAME.BAK)
// and marks it saved; then a NAME.SAV left by an interrupted run is stale and is removed, unless
// discardKept is false (the operator set it aside for a later start). False with a German problem
// text when the file could not be written; the document stays modified.
bool SaveTemplate(TemplateDocument& document, std::string_view name, std::string& problem,
                  bool discardKept = true);

}  // namespace kb
