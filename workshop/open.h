#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "template/record.h"
#include "workshop/document.h"

namespace kb {

// A template opened for the workshop: its record, where its files lie, and an edit kept from an
// interrupted run that can be continued.
struct OpenedTemplate {
  std::string name;          // CP437, upper case, as the programs hold it
  std::string templatePath;  // NAME.VLX on disk (UTF-8)
  std::string keptPath;      // NAME.SAV on disk (UTF-8)
  TemplateRecord record{};
  // NAME.SAV when it is a usable record that differs from NAME.VLX; nothing otherwise.
  std::optional<TemplateRecord> keptEdit;
};

// Where the workshop keeps an interrupted edit of NAME (CP437): NAME.SAV on disk (UTF-8).
std::string KeptEditPath(std::string_view name);
// The file name of the kept edit as the console shows it: the name followed by ".SAV".
std::string KeptEditFileName(std::string_view name);

// Opens NAME.VLX (name in CP437, upper case) for editing and looks for NAME.SAV. False with a
// German problem text when the file is missing or unreadable, not 2389 bytes long, or its
// MaxUsers is outside 2-10; nothing is written in any case.
bool OpenTemplate(std::string_view name, OpenedTemplate& opened, std::string& problem);

// What writing an interrupted edit to NAME.SAV gave: success and the German line for stderr.
struct KeptEditResult {
  bool ok = false;
  std::string message;
};

// Writes the edited record to NAME.SAV atomically, without keeping a previous NAME.SAV, after a
// hang-up or termination with unsaved changes.
KeptEditResult KeepInterruptedEdit(const TemplateRecord& record, std::string_view name);

// Removes NAME.SAV (the operator declined to continue from it); true when it is gone or was not
// there, otherwise false with a German problem text.
bool DiscardKeptEdit(std::string_view name, std::string& problem);

// Writes the document as NAME.VLX with the template writer (the previous file kept as NAME.BAK)
// and marks it saved; then a NAME.SAV left by an interrupted run is stale and is removed. False
// with a German problem text when the file could not be written; the document stays modified.
bool SaveTemplate(TemplateDocument& document, std::string_view name, std::string& problem);

}  // namespace kb
