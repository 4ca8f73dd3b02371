#include "chat/check.h"

#include <optional>

#include "ansi/playback.h"
#include "chat/composer.h"
#include "system/file_names.h"
#include "template/template_reader.h"

namespace kb {
namespace {

// Where findings go: the list, and the situation and window they are about (0 for none).
struct Place {
  std::vector<Finding>& findings;
  int situation = 0;
  int window = 0;

  void Add(FindingKind kind, const std::string& text) const {
    findings.push_back({kind, situation, window, text});
  }
  void Error(const std::string& text) const { Add(FindingKind::kError, text); }
  void Hint(const std::string& text) const { Add(FindingKind::kHint, text); }
};

// One field with its German and its record name and the range it must be in.
struct FieldRule {
  const char* label;
  int value;
  int low;
  int high;
};

// Adds an error when the field's value lies outside its range; true when it lies inside.
bool CheckRange(const Place& place, const FieldRule& rule) {
  if (rule.value >= rule.low && rule.value <= rule.high) return true;
  place.Error(std::string(rule.label) + " " + std::to_string(rule.value) + " außerhalb " +
              std::to_string(rule.low) + " bis " + std::to_string(rule.high) + ".");
  return false;
}

// Adds an error when a text field's length byte is over its capacity.
void CheckTextLength(const Place& place, const char* label, const TextField& field) {
  if (field[0] <= kTextCapacity) return;
  place.Error(std::string(label) + ": Längenbyte " + std::to_string(field[0]) + " über " +
              std::to_string(kTextCapacity) + ".");
}

// The cells of a window and of its name field.
Rect WindowArea(const WindowLayout& e) {
  return {e.Top, e.Left, e.Bottom, e.Right};
}
Rect NameArea(const WindowLayout& e) {
  return {e.NameRow, e.NameStart, e.NameRow, e.NameEnd};
}

// What the checks of one window found usable, for the hints that compare windows.
struct WindowSoundness {
  bool area = false;       // corners in range and the right way round
  bool nameField = false;  // row, columns and alignment in range, end not before start
};

// Adds the errors about one window's values and corners; says which parts are usable.
WindowSoundness CheckWindowValues(const Place& place, const WindowLayout& e) {
  const FieldRule areaRules[] = {
      {"linke Spalte (Left)", e.Left, 1, kColumns},
      {"obere Zeile (Top)", e.Top, 1, kLastLayoutRow},
      {"rechte Spalte (Right)", e.Right, 1, kColumns},
      {"untere Zeile (Bottom)", e.Bottom, 1, kLastLayoutRow},
  };
  const FieldRule colourRules[] = {
      {"Textfarbe vorne (TextForeground)", e.TextForeground, 0, 15},
      {"Textfarbe hinten (TextBackground)", e.TextBackground, 0, 7},
  };
  const FieldRule nameRules[] = {
      {"Anfang des Namensfeldes (NameStart)", e.NameStart, 1, kColumns},
      {"Ende des Namensfeldes (NameEnd)", e.NameEnd, 1, kColumns},
      {"Zeile des Namensfeldes (NameRow)", e.NameRow, 1, kLastLayoutRow},
  };
  const FieldRule nameColourRules[] = {
      {"Namensfarbe vorne (NameForeground)", e.NameForeground, 0, 15},
      {"Namensfarbe hinten (NameBackground)", e.NameBackground, 0, 7},
  };
  WindowSoundness sound{true, true};
  for (const FieldRule& rule : areaRules) sound.area &= CheckRange(place, rule);
  for (const FieldRule& rule : colourRules) CheckRange(place, rule);
  for (const FieldRule& rule : nameRules) sound.nameField &= CheckRange(place, rule);
  for (const FieldRule& rule : nameColourRules) CheckRange(place, rule);
  sound.nameField &= CheckRange(place, {"Ausrichtung (NameAlignment)", e.NameAlignment, 1, 3});
  if (e.Right < e.Left) {
    place.Error("rechte Spalte " + std::to_string(e.Right) + " liegt links der linken Spalte " +
                std::to_string(e.Left) + ".");
    sound.area = false;
  }
  if (e.Bottom < e.Top) {
    place.Error("untere Zeile " + std::to_string(e.Bottom) + " liegt über der oberen Zeile " +
                std::to_string(e.Top) + ".");
    sound.area = false;
  }
  if (sound.nameField && e.NameEnd < e.NameStart) {
    place.Error("Namensfeld endet in Spalte " + std::to_string(e.NameEnd) +
                " vor seinem Anfang in Spalte " + std::to_string(e.NameStart) + ".");
    sound.nameField = false;
  }
  return sound;
}

// Adds a hint when the bracketed long sample name would leave columns 1-80 at its alignment.
void CheckNamePlacement(const Place& place, const TemplateRecord& record, const WindowLayout& e) {
  const int length = static_cast<int>(BracketedName(record, kLongSampleName).size());
  const int first = NameStartColumn(e, length);
  const int last = first + length - 1;
  if (first >= 1 && last <= kColumns) return;
  place.Hint("der Beispielname mit Klammern (" + std::to_string(length) +
             " Zeichen) stünde in den Spalten " + std::to_string(first) + " bis " +
             std::to_string(last) + ", außerhalb 1 bis 80; er wird in die Zeile gerückt.");
}

// Adds the hints about window w's place among the windows of its situation.
void CheckWindowPlacement(const Place& place, const TemplateRecord& record,
                          const std::vector<WindowSoundness>& sound) {
  const int s = place.situation;
  const int w = place.window;
  const WindowLayout& e = WindowEntry(record, s, w);
  const WindowSoundness& own = sound[static_cast<size_t>(w - 1)];
  if (own.nameField) CheckNamePlacement(place, record, e);
  if (own.nameField && own.area && NameArea(e).Overlaps(WindowArea(e)))
    place.Hint("das Namensfeld liegt im eigenen Fenster und verdeckt dessen Text.");
  for (int v = 1; v <= s; ++v) {
    if (v == w) continue;
    const WindowLayout& other = WindowEntry(record, s, v);
    const WindowSoundness& theirs = sound[static_cast<size_t>(v - 1)];
    const std::string of = "Fenster " + std::to_string(v);
    if (own.nameField && theirs.area && NameArea(e).Overlaps(WindowArea(other)))
      place.Hint("das Namensfeld liegt in " + of + " und verdeckt dessen Text.");
    if (v > w) continue;  // each pair once, at the later window
    if (own.area && theirs.area && WindowArea(e).Overlaps(WindowArea(other)))
      place.Hint("das Fenster überschneidet sich mit " + of + ".");
    if (own.nameField && theirs.nameField && NameArea(e).Overlaps(NameArea(other)))
      place.Hint("das Namensfeld überschneidet sich mit dem Namensfeld von " + of + ".");
  }
}

// Adds the findings about the windows of situation s: first each window's values, then per
// window the hints about where it lies.
void CheckSituation(std::vector<Finding>& findings, const TemplateRecord& record, int s) {
  std::vector<WindowSoundness> sound;
  std::vector<std::vector<Finding>> perWindow(static_cast<size_t>(s));
  for (int w = 1; w <= s; ++w)
    sound.push_back(CheckWindowValues({perWindow[static_cast<size_t>(w - 1)], s, w},
                                      WindowEntry(record, s, w)));
  for (int w = 1; w <= s; ++w) {
    std::vector<Finding>& own = perWindow[static_cast<size_t>(w - 1)];
    CheckWindowPlacement({own, s, w}, record, sound);
    for (Finding& finding : own) findings.push_back(std::move(finding));
  }
}

}  // namespace

std::string FindingLineWithoutPlace(const Finding& finding) {
  return (finding.kind == FindingKind::kError ? "Fehler: " : "Hinweis: ") + finding.text;
}

std::string FindingLine(const Finding& finding) {
  if (finding.window == 0) return FindingLineWithoutPlace(finding);
  Finding placed = finding;
  placed.text = "Situation " + std::to_string(finding.situation) + ", Fenster " +
                std::to_string(finding.window) + ": " + finding.text;
  return FindingLineWithoutPlace(placed);
}

bool HasError(const std::vector<Finding>& findings) {
  for (const Finding& finding : findings)
    if (finding.kind == FindingKind::kError) return true;
  return false;
}

int CheckedSituations(const TemplateRecord& record) {
  return record.MaxUsers > kMaxUsers ? kMaxUsers : record.MaxUsers;
}

std::vector<Finding> CheckRecord(const TemplateRecord& record) {
  std::vector<Finding> findings;
  const Place whole{findings};
  CheckRange(whole, {"MaxUsers", record.MaxUsers, kMinUsers, kMaxUsers});
  CheckRange(whole, {"Statusfarbe vorne (StatusForeground)", record.StatusForeground, 0, 15});
  CheckRange(whole, {"Statusfarbe hinten (StatusBackground)", record.StatusBackground, 0, 7});
  CheckTextLength(whole, "Beschreibung (Description)", record.Description);
  CheckTextLength(whole, "Statustext (StatusText)", record.StatusText);
  for (int s = 1; s <= CheckedSituations(record); ++s) CheckSituation(findings, record, s);
  return findings;
}

std::vector<Finding> CheckTemplateBytes(const std::string& fileName, uint64_t size,
                                        std::span<const uint8_t> bytes) {
  const std::optional<TemplateRecord> record = ReadTemplate(bytes);
  if (size != kTemplateFileSize || !record)
    return {{FindingKind::kError, 0, 0,
             fileName + ": falsche Dateigröße, " + std::to_string(size) + " statt " +
                 std::to_string(kTemplateFileSize) + " Bytes."}};
  return CheckRecord(*record);
}

namespace {

// What the check says of a screen that could not be played, after its name.
std::string WhyNotPlayed(ScreenAccess access) {
  switch (access) {
    case ScreenAccess::kUnreadable:
      return " kann nicht gelesen werden.";
    case ScreenAccess::kNoFile:
      return " ist keine Datei.";
    case ScreenAccess::kReadable:
    case ScreenAccess::kMissing:
      break;
  }
  return " fehlt.";
}

// A count with its German noun in the singular for 1 and in the plural otherwise.
std::string Counted(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Adds a hint when the screen has bytes behind its first byte 26, which the chat shows too.
void CheckBytesBehindEnd(const Place& screen, const std::string& fileName,
                         const PlayedScreen& played) {
  if (played.bytesBehindEnd == 0) return;
  screen.Hint("Ansi-Datei " + ShownName(fileName) + " hat hinter Byte 26 noch " +
              Counted(played.bytesBehindEnd, "Byte", "Bytes") +
              " (etwa Metadaten); das Chatmodul zeigt sie als Zeichen, sie ändern " +
              Counted(static_cast<uint64_t>(played.rowsOfBytesBehindEnd), "Zeile", "Zeilen") + ".");
}

}  // namespace

std::vector<Finding> CheckScreens(PlayedScreens& screens, int count) {
  std::vector<Finding> findings;
  for (int k = 1; k <= count; ++k) {
    const std::string fileName = ScreenFileName(screens.Name(), k);
    const Place screen{findings, k};
    switch (screens.Fit(k)) {
      case ScreenFit::kMissing:
        screen.Error("Ansi-Datei " + ShownName(fileName) + WhyNotPlayed(screens.Access(k)));
        break;
      case ScreenFit::kTooTall:
        screen.Error("Ansi-Datei " + ShownName(fileName) + " ist länger als 23 Zeilen.");
        break;
      case ScreenFit::kFits:
        break;
    }
    CheckBytesBehindEnd(screen, fileName, screens.Played(k));
  }
  return findings;
}

std::vector<Finding> CheckScreens(Console& console, const std::string& name, int count) {
  PlayedScreens screens(console, name);
  return CheckScreens(screens, count);
}

std::string PreviewProblem(const TemplateRecord& record) {
  if (record.MaxUsers >= kMinUsers && record.MaxUsers <= kMaxUsers) return {};
  return "MaxUsers ist " + std::to_string(record.MaxUsers) + ", erlaubt sind " +
         std::to_string(kMinUsers) + " bis " + std::to_string(kMaxUsers) + ".";
}

bool ReadShowableTemplate(std::string_view name, const std::string& path, TemplateRecord& record,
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

}  // namespace kb
