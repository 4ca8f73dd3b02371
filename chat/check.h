#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chat/played_screens.h"
#include "console/console.h"
#include "template/record.h"

namespace kb {

// Whether a finding makes the template unusable ("Fehler") or is only worth a look ("Hinweis").
enum class FindingKind { kError, kHint };

// One finding of the check; situation and window are 0 when it concerns the whole template.
struct Finding {
  FindingKind kind = FindingKind::kError;
  int situation = 0;
  int window = 0;
  std::string text;  // German, UTF-8, without the kind and the place

  bool operator==(const Finding&) const = default;
};

// The line the check prints for a finding: its kind ("Fehler: ", "Hinweis: "), the situation and
// window it is about (when it is about a window), then the text.
std::string FindingLine(const Finding& finding);
// The same line without the situation and window, for a place that names them already.
std::string FindingLineWithoutPlace(const Finding& finding);

// True when one of the findings is a "Fehler".
bool HasError(const std::vector<Finding>& findings);

// Every finding about a record's fields, errors and hints, in the order of the record.
std::vector<Finding> CheckRecord(const TemplateRecord& record);

// How many chat situations the check looks at: MaxUsers, at most 10.
int CheckedSituations(const TemplateRecord& record);

// The findings about a template file's bytes: its size, then (when that is right) its fields;
// fileName is the path as messages show it (UTF-8).
std::vector<Finding> CheckTemplateBytes(const std::string& fileName, uint64_t size,
                                        std::span<const uint8_t> bytes);

// The errors about the screens NAME.1 ... NAME.count (missing, or longer than 23 rows) and the
// hints about bytes behind a screen's byte 26 (with the rows they change on the screen played
// whole against it played up to byte 26), each with its situation, from the screens as played
// (each played now unless it was before).
std::vector<Finding> CheckScreens(PlayedScreens& screens, int count);
// The same for screens played once for this check, behind the console's saved screen.
std::vector<Finding> CheckScreens(Console& console, const std::string& name, int count);

// Why a record cannot be shown (MaxUsers outside 2-10), or empty when it can.
std::string PreviewProblem(const TemplateRecord& record);

// Reads template NAME's file at path (on disk) and checks that it can be shown and edited: its
// size and PreviewProblem. False with a German problem naming the file otherwise.
bool ReadShowableTemplate(std::string_view name, const std::string& path, TemplateRecord& record,
                          std::string& problem);

}  // namespace kb
