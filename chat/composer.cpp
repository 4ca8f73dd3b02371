#include "chat/composer.h"

#include <algorithm>
#include <array>

#include "base/cp437.h"
#include "template/record.h"
#include "widgets/painter.h"

namespace kb {
namespace {

constexpr std::array<std::string_view, kMaxUsers> kSampleNames = {
    "Knut", "Heike",        "SysOp Ralf", "Brigitte", "Jürgen",
    "Moni", "Der Wanderer", "Petra",      "Uwe K.",   "Zappelphilipp"};

constexpr std::array<std::string_view, 8> kSampleLines = {
    "Hallo zusammen!",
    "Na, wie läuft's bei euch?",
    "Hat jemand das neue Update schon gezogen?",
    "Bei mir rauscht die Leitung heute ganz schön.",
    "Wer kommt Samstag zum Stammtisch?",
    "Ich bring Kuchen mit :-)",
    "Muss gleich offline, Mama braucht das Telefon.",
    "Bis später, tschüss!"};

// Fills the window area with its background and its first lines of sample text.
void DrawWindow(Painter& painter, const WindowLayout& entry, int w) {
  // As in the layout editor's preview, a window with corners the wrong way round shows nothing.
  if (entry.Right < entry.Left || entry.Bottom < entry.Top) return;
  const uint8_t attribute = ColourAttribute(entry.TextForeground, entry.TextBackground);
  const Rect area = OnLayoutArea({entry.Top, entry.Left, entry.Bottom, entry.Right});
  painter.Fill(area, attribute);
  for (int line = 0; line < kSampleTextLines && line < area.Height(); ++line)
    painter.PutText({area.top + line, area.left}, SampleChatLine(w, line), attribute, area.right);
}

// Puts the window's sample user name, bracketed, into its name field.
void DrawName(Painter& painter, const TemplateRecord& record, const WindowLayout& entry, int w) {
  const std::string name = BracketedName(record, SampleUserName(w));
  const Rect place = DrawnNameRect(entry, static_cast<int>(name.size()));
  painter.PutText({place.top, place.left}, name,
                  ColourAttribute(entry.NameForeground, entry.NameBackground));
}

// Fills row 24 with the status colours and the status text from column 1.
void DrawStatusLine(Painter& painter, const TemplateRecord& record) {
  painter.PaintRow(kInstructionRow, FieldText(record.StatusText),
                   ColourAttribute(record.StatusForeground, record.StatusBackground));
}

}  // namespace

Rect OnLayoutArea(Rect rect) {
  auto row = [](int value) { return std::clamp(value, 1, kLastLayoutRow); };
  auto column = [](int value) { return std::clamp(value, 1, kColumns); };
  return {row(rect.top), column(rect.left), row(rect.bottom), column(rect.right)};
}

Rect DrawnNameRect(const WindowLayout& entry, int length) {
  const int column = ClampedNameColumn(entry, length);
  const int row = std::clamp(static_cast<int>(entry.NameRow), 1, kLastLayoutRow);
  return {row, column, row, std::min(kColumns, column + std::max(length, 1) - 1)};
}

std::string SampleUserName(int w) {
  return Cp437FromUtf8(kSampleNames[static_cast<size_t>(w - 1) % kSampleNames.size()]);
}

std::string SampleChatLine(int w, int line) {
  const size_t index = static_cast<size_t>(w - 1 + line) % kSampleLines.size();
  return Cp437FromUtf8(kSampleLines[index]);
}

int ClampedNameColumn(const WindowLayout& entry, int length) {
  // The chat keeps a name in its row: a start column that would put part of the name outside
  // columns 1-80 (before column 1, or past column 80) is moved so that the whole name fits.
  const int column = NameStartColumn(entry, length);
  return std::clamp(column, 1, std::max(1, kColumns - length + 1));
}

void DrawSituationLayout(Console& console, const TemplateRecord& record, int s) {
  Painter painter(console);
  for (int w = 1; w <= s; ++w) DrawWindow(painter, WindowEntry(record, s, w), w);
  for (int w = 1; w <= s; ++w) DrawName(painter, record, WindowEntry(record, s, w), w);
  DrawStatusLine(painter, record);
}

SituationComposer::SituationComposer(Console& console, const TemplateRecord& record,
                                     std::string name)
    : console_(console), record_(record), screens_(console, std::move(name)) {}

bool SituationComposer::Compose(int s) {
  const bool found = DrawScreen(s);
  DrawSituationLayout(console_, record_, s);
  return found;
}

// Puts NAME.s as played on the screen; a missing screen leaves a note in row 1 instead.
bool SituationComposer::DrawScreen(int s) {
  screens_.Show(s);
  if (screens_.Fit(s) != ScreenFit::kMissing) return true;
  console_.PutText(Cp437FromUtf8("■ Ansi-Datei ") + ScreenFileName(screens_.Name(), s) +
                   Cp437FromUtf8(" fehlt."));
  return false;
}

}  // namespace kb
