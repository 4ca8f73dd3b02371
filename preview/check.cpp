/*
 * Turns a screen template into a list of German finding lines, where an empty list means that no
 * fault was found. Raw bytes are first read into a record, and a wrong size is reported alone. The
 * record checks then cover the general fields and each window of the situations in use, and they
 * go on after a finding. Numbered screen files are checked apart from the record, each played
 * through its own renderer on the given console.
 */
#include "preview/check.h"

#include <memory>

#include "ansi/playback.h"
#include "ansi/renderer.h"
#include "console/snapshot.h"
#include "preview/composer.h"
#include "template/template_reader.h"

namespace kb {
namespace {

// One field with its German and its record name and the range it must be in.
struct FieldRule {
  const char* label;
  int value;
  // Both bounds are inclusive: with 0 to 15, the value 15 passes and 16 is reported.
  int low;
  int high;
};

// Adds a finding when the field's value lies outside its range.
void CheckRange(std::vector<std::string>& findings, const std::string& prefix,
                const FieldRule& rule) {
  if (rule.value >= rule.low && rule.value <= rule.high) return;
  findings.push_back(prefix + rule.label + " " + std::to_string(rule.value) + " außerhalb " +
                     std::to_string(rule.low) + " bis " + std::to_string(rule.high) + ".");
}

// Adds a finding when a text field's length byte is over its capacity of 79.
void CheckTextLength(std::vector<std::string>& findings, const char* label,
                     const TextField& field) {
  // The first element holds the length, and the text after it is not looked at.
  if (field[0] <= 79) return;
  findings.push_back(std::string(label) + ": Längenbyte " + std::to_string(field[0]) + " über 79.");
}

// The prefix of every finding about one window.
std::string WindowPrefix(int s, int w) {
  return "Situation " + std::to_string(s) + ", Fenster " + std::to_string(w) + ": ";
}

// True when every position and the alignment of the name field are in range.
bool NameFieldInRange(const WindowLayout& e) {
  // Only the fields that decide the name's columns count here, so a bad NameRow or name colour
  // does not hold back the extent check.
  return e.NameStart >= 1 && e.NameStart <= kColumns && e.NameEnd >= 1 && e.NameEnd <= kColumns &&
         e.NameAlignment >= static_cast<uint8_t>(Alignment::kLeft) &&
         e.NameAlignment <= static_cast<uint8_t>(Alignment::kRight);
}

// Adds the findings about the name field's extent: end before start, or a name leaving the row.
void CheckNameField(std::vector<std::string>& findings, const std::string& prefix,
                    const TemplateRecord& record, const WindowLayout& e) {
  if (!NameFieldInRange(e)) return;  // already reported field by field
  if (e.NameEnd < e.NameStart) {
    findings.push_back(prefix + "Namensfeld endet in Spalte " + std::to_string(e.NameEnd) +
                       " vor seinem Anfang in Spalte " + std::to_string(e.NameStart) + ".");
    // A reversed field gets this one line, and no sample columns are worked out from it. Equal
    // start and end pass as a field of one cell.
    return;
  }
  const int length = static_cast<int>(BracketedName(record, kLongSampleName).size());
  const int first = NameStartColumn(e, length);
  const int last = first + length - 1;
  // The name is measured against the row, not against its field, so it may be longer than the
  // field without a finding. Left-aligned from column 70, 24 characters end in 70 + 24 - 1 = 93
  // and are reported.
  if (first >= 1 && last <= kColumns) return;
  findings.push_back(prefix + "der Beispielname mit Klammern (" + std::to_string(length) +
                     " Zeichen) stünde in den Spalten " + std::to_string(first) + " bis " +
                     std::to_string(last) + ", außerhalb 1 bis 80.");
}

// Adds the findings about one window entry.
void CheckWindow(std::vector<std::string>& findings, const TemplateRecord& record, int s, int w) {
  const WindowLayout& e = WindowEntry(record, s, w);
  const std::string prefix = WindowPrefix(s, w);
  const FieldRule rules[] = {
      {"linke Spalte (Left)", e.Left, 1, kColumns},
      {"obere Zeile (Top)", e.Top, 1, kLastLayoutRow},
      {"rechte Spalte (Right)", e.Right, 1, kColumns},
      {"untere Zeile (Bottom)", e.Bottom, 1, kLastLayoutRow},
      {"Textfarbe vorne (TextForeground)", e.TextForeground, 0, 15},
      {"Textfarbe hinten (TextBackground)", e.TextBackground, 0, 7},
      {"Anfang des Namensfeldes (NameStart)", e.NameStart, 1, kColumns},
      {"Ende des Namensfeldes (NameEnd)", e.NameEnd, 1, kColumns},
      {"Zeile des Namensfeldes (NameRow)", e.NameRow, 1, kLastLayoutRow},
      {"Namensfarbe vorne (NameForeground)", e.NameForeground, 0, 15},
      {"Namensfarbe hinten (NameBackground)", e.NameBackground, 0, 7},
      {"Ausrichtung (NameAlignment)", e.NameAlignment, 1, 3},
  };
  for (const FieldRule& rule : rules) CheckRange(findings, prefix, rule);
  // Compared even when an edge is already reported, so one bad value can give two lines: with Left
  // 9, a Right of 0 is out of range and also left of Left. Equal edges pass.
  if (e.Right < e.Left)
    findings.push_back(prefix + "rechte Spalte " + std::to_string(e.Right) +
                       " liegt links der linken Spalte " + std::to_string(e.Left) + ".");
  if (e.Bottom < e.Top)
    findings.push_back(prefix + "untere Zeile " + std::to_string(e.Bottom) +
                       " liegt über der oberen Zeile " + std::to_string(e.Top) + ".");
  CheckNameField(findings, prefix, record, e);
}

}  // namespace

int CheckedSituations(const TemplateRecord& record) {
  // Limits the window loop when MaxUsers itself is out of range: 200 gives 10, and 0 gives 0, so
  // that no window is visited.
  return record.MaxUsers > 10 ? 10 : record.MaxUsers;
}

std::vector<std::string> CheckRecordFields(const TemplateRecord& record) {
  std::vector<std::string> findings;
  CheckRange(findings, "", {"MaxUsers", record.MaxUsers, 2, 10});
  CheckRange(findings, "",
             {"Statusfarbe vorne (StatusForeground)", record.StatusForeground, 0, 15});
  CheckRange(findings, "",
             {"Statusfarbe hinten (StatusBackground)", record.StatusBackground, 0, 7});
  CheckTextLength(findings, "Beschreibung (Description)", record.Description);
  CheckTextLength(findings, "Statustext (StatusText)", record.StatusText);
  // Situation s has s windows, so MaxUsers 3 checks 1 + 2 + 3 = 6 entries. The entries beyond them
  // may hold anything.
  for (int s = 1; s <= CheckedSituations(record); ++s)
    for (int w = 1; w <= s; ++w) CheckWindow(findings, record, s, w);
  return findings;
}

std::vector<std::string> CheckTemplateBytes(const std::string& fileName, uint64_t size,
                                            std::span<const uint8_t> bytes) {
  const std::optional<TemplateRecord> record = ReadTemplate(bytes);
  // The message names the size passed by the caller, not the length of the bytes, which can be
  // shorter than the file.
  if (size != kTemplateFileSize || !record)
    return {fileName + ": falsche Dateigröße, " + std::to_string(size) + " statt " +
            std::to_string(kTemplateFileSize) + " Bytes."};
  return CheckRecordFields(*record);
}

std::vector<std::string> CheckScreens(Console& console, const std::string& name, int count) {
  std::vector<std::string> findings;
  ScreenSnapshot snapshot;
  // The snapshot and this buffer are shared by the players of all screens, so they are created
  // before the loop and outlive each player.
  auto buffer = std::make_unique<ReadBuffer>();
  for (int k = 1; k <= count; ++k) {
    // A fresh renderer per screen, as the preview shows each screen.
    AnsiRenderer renderer(console);
    AnsiPlayer player(console, renderer, snapshot, *buffer);
    const std::string fileName = ScreenFileName(name, k);
    switch (player.CheckAnsiScreen(fileName)) {
      case ScreenCheck::NotFound:
        findings.push_back("Ansi-Datei " + fileName + " fehlt.");
        break;
      case ScreenCheck::TooLong:
        findings.push_back("Ansi-Datei " + fileName + " ist länger als 23 Zeilen.");
        break;
      case ScreenCheck::Fits:
        break;
    }
  }
  return findings;
}

std::string PreviewProblem(const TemplateRecord& record) {
  // An empty string means no problem. Only MaxUsers decides; a record with other findings still
  // passes here.
  if (record.MaxUsers >= 2 && record.MaxUsers <= 10) return {};
  return "MaxUsers ist " + std::to_string(record.MaxUsers) + ", erlaubt sind 2 bis 10.";
}

std::string FindingLine(const Finding& finding) {
  // Any kind other than kError gets the "Hinweis: " prefix.
  return (finding.kind == FindingKind::kError ? "Fehler: " : "Hinweis: ") + finding.text;
}

std::vector<Finding> CheckRecord(const TemplateRecord& record) {
  std::vector<Finding> findings;
  // The loop keeps the returned vector alive, and the non-const reference lets each text be moved
  // out of it.
  for (std::string& text : CheckRecordFields(record))
    findings.push_back({FindingKind::kError, 0, 0, std::move(text)});
  return findings;
}

}  // namespace kb
