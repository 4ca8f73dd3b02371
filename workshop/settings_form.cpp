#include "workshop/settings_form.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "console/key.h"
#include "console/snapshot.h"
#include "console/text.h"
#include "widgets/colour_step.h"
#include "widgets/colours.h"
#include "widgets/line_editor.h"
#include "widgets/painter.h"
#include "widgets/text_window.h"

namespace kb {
namespace {

constexpr uint8_t kWindowAttribute = colours::kStatusRow;
constexpr uint8_t kSelectedLabel = colours::kInstruction;
constexpr uint8_t kFieldAttribute = colours::kInstruction;
constexpr uint8_t kTabByte = 9;

// The form's place: frame corners, the column of labels and of fields, the rows.
constexpr int kLeft = 5;
constexpr int kRight = 76;
constexpr int kTop = 8;
constexpr int kBottom = 18;
constexpr int kLabelColumn = kLeft + 2;
constexpr int kFieldColumn = kLeft + 19;
constexpr int kFirstFieldRow = kTop + 2;
constexpr int kHintRow = kBottom - 1;
constexpr int kTextWidth = 50;
constexpr int kSampleWidth = 40;
constexpr int kReadOutColumn = kFieldColumn + kSampleWidth + 1;

// The fields in their order on the form.
enum Field {
  kDescription,
  kStatusText,
  kStatusColours,
  kOpenBracket,
  kCloseBracket,
  kUsers,
  kFieldCount
};

// What the form edits: each field's value as the operator sees it.
struct FormValues {
  std::string description;
  std::string statusText;  // without the blank the record holds in front of it
  uint8_t statusMaxLength = 78;
  uint8_t statusForeground = 0;
  uint8_t statusBackground = 0;
  std::string openBracket;  // empty for none
  std::string closeBracket;
  int users = kMinUsers;  // MaxUsers
};

// The record's status text begins with the blank the chat shows before it; the form leaves it
// out, as the wizard does.
bool HasLeadingBlank(const TextField& field) {
  return field[0] > 0 && field[1] == ' ';
}

// The blank put in front of a changed status text: the one the record had, or the wizard's for
// an empty text.
std::string StatusPrefix(const TextField& field) {
  return HasLeadingBlank(field) || field[0] == 0 ? " " : "";
}

// A bracket byte as a field's text; 0 is none.
std::string BracketText(uint8_t bracket) {
  return bracket == 0 ? std::string() : std::string(1, static_cast<char>(bracket));
}

// The byte of a bracket field; an empty field is none (0).
uint8_t BracketByte(const std::string& text) {
  return text.empty() ? 0 : static_cast<uint8_t>(text[0]);
}

// The values the form starts from.
FormValues ValuesOf(const TemplateRecord& record) {
  FormValues values;
  values.description = FieldText(record.Description);
  values.statusText = FieldText(record.StatusText);
  if (HasLeadingBlank(record.StatusText)) values.statusText.erase(0, 1);
  values.statusMaxLength = static_cast<uint8_t>(79 - StatusPrefix(record.StatusText).size());
  values.statusForeground = record.StatusForeground;
  values.statusBackground = record.StatusBackground;
  values.openBracket = BracketText(record.OpenBracket);
  values.closeBracket = BracketText(record.CloseBracket);
  values.users = std::clamp<int>(record.MaxUsers, kMinUsers, kMaxUsers);
  return values;
}

// Stores the fields that differ from what the form started with; the others keep every byte.
void StoreChanges(const FormValues& start, const FormValues& values, TemplateRecord& record) {
  if (values.description != start.description) StoreText(record.Description, values.description);
  if (values.statusText != start.statusText)
    StoreText(record.StatusText, StatusPrefix(record.StatusText) + values.statusText);
  if (values.statusForeground != start.statusForeground)
    record.StatusForeground = values.statusForeground;
  if (values.statusBackground != start.statusBackground)
    record.StatusBackground = values.statusBackground;
  if (values.openBracket != start.openBracket) record.OpenBracket = BracketByte(values.openBracket);
  if (values.closeBracket != start.closeBracket)
    record.CloseBracket = BracketByte(values.closeBracket);
  if (values.users != start.users) record.MaxUsers = static_cast<uint8_t>(values.users);
}

// Puts text into one row from a position in an attribute, cut or padded to `width` cells.
void PutCells(Console& console, Position at, std::string_view text, int width, uint8_t attribute) {
  Painter painter(console);
  const int last = at.column + width - 1;
  painter.Fill({at.row, at.column, at.row, last}, attribute);
  painter.PutText(at, text, attribute, last);
}

// Draws the frame, its title and the blank inside.
void DrawFrame(Console& console) {
  for (int row = kTop; row <= kBottom; ++row)
    PutCells(console, {row, kLeft}, "", kRight - kLeft + 1, kWindowAttribute);
  DrawWindowFrame(console, {kTop, kLeft, kBottom, kRight}, "Allgemeine Einstellungen");
}

// The label of each field.
std::string_view LabelOf(int field) {
  static constexpr std::array<std::string_view, kFieldCount> kLabels = {
      "Beschreibung",  "Statustext",     "Statusfarbe",
      "Klammer vorne", "Klammer hinten", "Anzahl der User"};
  return kLabels[field];
}

// The one-line field of a text or bracket field.
LineField LineFieldOf(const FormValues& values, int field) {
  LineField line;
  line.column = static_cast<uint8_t>(kFieldColumn);
  line.row = static_cast<uint8_t>(kFirstFieldRow + field);
  line.attribute = kFieldAttribute;
  line.width = field == kOpenBracket || field == kCloseBracket ? 1 : kTextWidth;
  line.maxLength = field == kDescription  ? kTextCapacity
                   : field == kStatusText ? values.statusMaxLength
                                          : 1;
  return line;
}

// The text a text or bracket field holds.
std::string& TextOf(FormValues& values, int field) {
  switch (field) {
    case kDescription:
      return values.description;
    case kStatusText:
      return values.statusText;
    case kOpenBracket:
      return values.openBracket;
    default:
      return values.closeBracket;
  }
}

// The status line's colours as one attribute, as the console sets them.
uint8_t StatusAttribute(Console& console, const FormValues& values) {
  const uint8_t saved = console.CurrentAttribute();
  console.SetForeground(values.statusForeground);
  console.SetBackground(values.statusBackground);
  const uint8_t attribute = console.CurrentAttribute();
  console.SetAttribute(saved);
  return attribute;
}

// The key help at the bottom of the form for the selected field; "\x18\x19" and "\x1B\x1A" are
// CP437's arrows.
std::string HintFor(int field) {
  if (field == kStatusColours)
    return Cp437FromUtf8("Cursortasten: Farbe  Tab: Feld  Enter: übernehmen  Esc: abbrechen");
  if (field == kUsers)
    return "\x1B\x1A" + Cp437FromUtf8("/Ziffer: Anzahl  Tab/") + "\x18\x19" +
           Cp437FromUtf8(": Feld  Enter: übernehmen  Esc: abbrechen");
  return "Tab/\x18\x19" + Cp437FromUtf8(": Feld  Enter: übernehmen  Esc: abbrechen");
}

// Draws the whole form with the values, the selected field's label marked, and in the hint row
// the key help or, when not empty, a note about the last key (CP437).
void DrawForm(Console& console, FormValues& values, int selected, const std::string& note = {}) {
  DrawFrame(console);
  for (int field = 0; field < kFieldCount; ++field) {
    const int row = kFirstFieldRow + field;
    PutCells(console, {row, kLabelColumn}, LabelOf(field), 16,
             field == selected ? kSelectedLabel : kWindowAttribute);
    if (field != kStatusColours && field != kUsers)
      DrawLine(console, LineFieldOf(values, field), TextOf(values, field));
  }
  const int colourRow = kFirstFieldRow + kStatusColours;
  const std::string sample = std::string(1, ' ') + values.statusText;
  PutCells(console, {colourRow, kFieldColumn}, sample, kSampleWidth,
           StatusAttribute(console, values));
  PutCells(console, {colourRow, kReadOutColumn},
           "(v:" + std::to_string(values.statusForeground) +
               ",h:" + std::to_string(values.statusBackground) + ")",
           kRight - kReadOutColumn, kWindowAttribute);
  PutCells(console, {kFirstFieldRow + kOpenBracket, kFieldColumn + 3}, "(leer = keine)", 14,
           kWindowAttribute);
  const int usersRow = kFirstFieldRow + kUsers;
  const std::string users = std::to_string(values.users);
  PutCells(console, {usersRow, kFieldColumn}, std::string(2 - users.size(), ' ') + users, 2,
           kFieldAttribute);
  PutCells(console, {usersRow, kFieldColumn + 3}, "(2 bis 10)", 10, kWindowAttribute);
  PutCells(console, {kHintRow, kLabelColumn}, note.empty() ? HintFor(selected) : note,
           kRight - kLabelColumn, kWindowAttribute);
}

// How the operator left a field.
enum class Move { kNext, kPrevious, kTake, kCancel };

// The move a line edit's end stands for.
Move MoveOf(LineEnd end) {
  switch (end) {
    case LineEnd::kEnter:
      return Move::kTake;
    case LineEnd::kEscape:
      return Move::kCancel;
    case LineEnd::kShiftTab:
    case LineEnd::kUp:
      return Move::kPrevious;
    default:
      return Move::kNext;
  }
}

// Steps the status colours with the cursor keys until a key leaves the field.
Move StepStatusColours(Console& console, FormValues& values) {
  const int row = kFirstFieldRow + kStatusColours;
  for (;;) {
    DrawForm(console, values, kStatusColours);
    console.MoveCursor(static_cast<uint8_t>(kFieldColumn), static_cast<uint8_t>(row));
    const Key key = ReadKey(console);
    if (key.IsCharacter(kEscByte) || console.BreakAsked()) return Move::kCancel;
    if (key.EndsLikeEnter()) return Move::kTake;
    if (key.IsCharacter(kTabByte)) return Move::kNext;
    if (key.Is(Scan::kShiftTab)) return Move::kPrevious;
    StepColour(values.statusForeground, values.statusBackground, key);
  }
}

// The number of users a key asks for: Left/Right one less/more, Home/End the least/most, a digit
// 2-9 that many, 0 ten (as the digit keys choose situation 10); nothing for any other key.
std::optional<int> UsersOfKey(int users, Key key) {
  if (key.Is(Scan::kLeft)) return std::max(users - 1, kMinUsers);
  if (key.Is(Scan::kRight)) return std::min(users + 1, kMaxUsers);
  if (key.Is(Scan::kHome)) return kMinUsers;
  if (key.Is(Scan::kEnd)) return kMaxUsers;
  if (key.IsCharacter('0')) return kMaxUsers;
  if (!key.IsExtended() && key.Character() >= '2' && key.Character() <= '9')
    return key.Character() - '0';
  return std::nullopt;
}

// Steps the number of users until a key leaves the field; any other typed character is answered
// with the allowed range in the hint row.
Move StepUsers(Console& console, FormValues& values) {
  const int row = kFirstFieldRow + kUsers;
  std::string note;
  for (;;) {
    DrawForm(console, values, kUsers, note);
    console.MoveCursor(static_cast<uint8_t>(kFieldColumn + 1), static_cast<uint8_t>(row));
    const Key key = ReadKey(console);
    note.clear();
    if (key.IsCharacter(kEscByte) || console.BreakAsked()) return Move::kCancel;
    if (key.EndsLikeEnter()) return Move::kTake;
    if (key.IsCharacter(kTabByte) || key.Is(Scan::kDown)) return Move::kNext;
    if (key.Is(Scan::kShiftTab) || key.Is(Scan::kUp)) return Move::kPrevious;
    if (const std::optional<int> users = UsersOfKey(values.users, key))
      values.users = *users;
    else if (!key.IsExtended())
      note = Cp437FromUtf8("Erlaubt sind 2 bis 10 User: ") + "\x1B\x1A" +
             Cp437FromUtf8(", Ziffern 2-9 oder 0 für 10.");
  }
}

// Lets the operator work in one field until a key leaves it.
Move EditField(Console& console, FormValues& values, int field) {
  if (field == kStatusColours) return StepStatusColours(console, values);
  if (field == kUsers) return StepUsers(console, values);
  DrawForm(console, values, field);
  return MoveOf(EditLine(console, LineFieldOf(values, field), TextOf(values, field)));
}

}  // namespace

// Runs the form over the record's general settings; true when Enter took the changes.
bool RunSettingsForm(Console& console, TemplateRecord& record) {
  ScreenSnapshot under;
  under.SaveScreen(console);
  const FormValues start = ValuesOf(record);
  FormValues values = start;
  int field = kDescription;
  Move move = Move::kNext;
  for (;;) {
    move = EditField(console, values, field);
    if (move == Move::kTake || move == Move::kCancel) break;
    field = (field + (move == Move::kNext ? 1 : kFieldCount - 1)) % kFieldCount;
  }
  under.RestoreScreen(console);
  if (move == Move::kCancel) return false;
  StoreChanges(start, values, record);
  return true;
}

}  // namespace kb
