#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // The offered NAME.SAV's bytes as found: the run takes them over when it continues from or
  // discards that NAME.SAV.
  std::string keptBytes;
  // The NAME.SAV.1, NAME.SAV.2 ... found at the start (UTF-8): kept edits moved aside earlier.
  std::vector<std::string> olderKept;
  // NAME.SAV as this run last wrote or took it over. A NAME.SAV with other bytes is not this
  // run's (set aside, or another workshop's): a keep moves it aside first, a save or a discard
  // leaves it. Nothing: no NAME.SAV is this run's.
  std::optional<std::string> ownKept;
  // Where this run's keeps moved NAME.SAVs that were not its own (UTF-8), in order.
  std::vector<std::string> movedKept;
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

// The line saying where older kept edits lie (UTF-8), given their files; empty for none.
std::string OlderKeptLine(const std::vector<std::string>& paths);

// Makes the offered NAME.SAV this run's: the operator continues from it or discards it.
void TakeOverKeptEdit(OpenedTemplate& opened);

// What writing an interrupted edit to NAME.SAV gave: success and the German line for stderr;
// for row 25 (UTF-8), where a NAME.SAV that was not this run's went, or why it could not be
// moved (empty when there was none).
struct KeptEditResult {
  bool ok = false;
  std::string message;
  std::string notice;
};

// Keeps the edited record in NAME.SAV, tied to the NAME.VLX opened or last saved: written to a
// temporary file beside it and renamed over the name. A NAME.SAV this run did not write or take
// over is moved aside first (see MoveOlderKeptEditAside), and where that fails nothing is written.
KeptEditResult KeepEdit(const TemplateRecord& edited, OpenedTemplate& opened);

// Notes that NAME.VLX now holds the saved record: later kept edits are tied to it.
void NoteSavedTemplate(OpenedTemplate& opened, const TemplateRecord& saved);

// Removes NAME.SAV when it is this run's (another one stays); true when it is gone or was not
// this run's, otherwise false with a German problem text.
bool DiscardKeptEdit(OpenedTemplate& opened, std::string& problem);

// Writes the document as NAME.VLX with the template writer (the previous file kept as NAME.BAK)
// and marks it saved; then this run's NAME.SAV is stale and is removed (one set aside or written
// by another workshop stays). False with a German problem text when the file could not be
// written; the document stays modified.
bool SaveTemplate(TemplateDocument& document, OpenedTemplate& opened, std::string& problem);

}  // namespace kb
