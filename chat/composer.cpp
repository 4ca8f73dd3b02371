#include "chat/composer.h"

#include <algorithm>
#include <array>

#include "ansi/renderer.h"
#include "base/cp437.h"

namespace kb {
namespace {

constexpr int kStatusRow = kLastLayoutRow + 1;

constexpr std::array<std::string_view, 10> kSampleNames = {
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

// Draws bytes into the console's cells as glyphs, without the console's control bytes.
class CellPainter {
 public:
  explicit CellPainter(Console& console) : console_(console) {}

  // Puts one cell; positions outside the 80x25 screen are left alone.
  void Put(int column, int row, uint8_t byte, uint8_t attribute) {
    console_.SetCell({row, column}, Cell(byte, attribute));
  }

  // Puts text from a column onwards, cut at lastColumn.
  void PutText(int column, int row, std::string_view text, uint8_t attribute, int lastColumn) {
    for (char c : text) {
      if (column > lastColumn) return;
      Put(column++, row, static_cast<uint8_t>(c), attribute);
    }
  }

 private:
  Console& console_;
};

// Fills the window area with its background and its first lines of sample text.
void DrawWindow(CellPainter& painter, const WindowLayout& entry, int w) {
  // As in the layout editor's preview, a window with corners the wrong way round shows nothing.
  if (entry.Right < entry.Left || entry.Bottom < entry.Top) return;
  const uint8_t attribute = ColourAttribute(entry.TextForeground, entry.TextBackground);
  const Rect area = OnLayoutArea({entry.Top, entry.Left, entry.Bottom, entry.Right});
  for (int row = area.top; row <= area.bottom; ++row)
    for (int column = area.left; column <= area.right; ++column)
      painter.Put(column, row, ' ', attribute);
  for (int line = 0; line < kSampleTextLines && line < area.Height(); ++line)
    painter.PutText(area.left, area.top + line, SampleChatLine(w, line), attribute, area.right);
}

// Puts the window's sample user name, bracketed, into its name field.
void DrawName(CellPainter& painter, const TemplateRecord& record, const WindowLayout& entry,
              int w) {
  const std::string name = BracketedName(record, SampleUserName(w));
  const Rect place = DrawnNameRect(entry, static_cast<int>(name.size()));
  painter.PutText(place.left, place.top, name,
                  ColourAttribute(entry.NameForeground, entry.NameBackground), kColumns);
}

// Fills row 24 with the status colours and the status text from column 1.
void DrawStatusLine(CellPainter& painter, const TemplateRecord& record) {
  const uint8_t attribute = ColourAttribute(record.StatusForeground, record.StatusBackground);
  for (int column = 1; column <= kColumns; ++column)
    painter.Put(column, kStatusRow, ' ', attribute);
  painter.PutText(1, kStatusRow, FieldText(record.StatusText), attribute, kColumns);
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
  CellPainter painter(console);
  for (int w = 1; w <= s; ++w) DrawWindow(painter, WindowEntry(record, s, w), w);
  for (int w = 1; w <= s; ++w) DrawName(painter, record, WindowEntry(record, s, w), w);
  DrawStatusLine(painter, record);
}

SituationComposer::SituationComposer(Console& console, const TemplateRecord& record,
                                     std::string name)
    : console_(console),
      record_(record),
      name_(std::move(name)),
      buffer_(std::make_unique<ReadBuffer>()) {}

bool SituationComposer::Compose(int s) {
  const bool found = DrawScreen(s);
  DrawSituationLayout(console_, record_, s);
  return found;
}

// Clears the screen and plays NAME.s; a missing screen leaves a note in row 1 instead.
bool SituationComposer::DrawScreen(int s) {
  // A fresh renderer per screen: what a situation looks like must not depend on which
  // situation was looked at before it.
  AnsiRenderer renderer(console_);
  AnsiPlayer player(console_, renderer, snapshot_, *buffer_);
  if (player.PlayScreen(name_, s)) return true;
  console_.PutText(Cp437FromUtf8("■ Ansi-Datei ") + ScreenFileName(name_, s) +
                   Cp437FromUtf8(" fehlt."));
  return false;
}

}  // namespace kb
