#include "widgets/line_editor.h"

#include <algorithm>

#include "console/key.h"
#include "widgets/painter.h"

namespace kb {
namespace {

constexpr uint8_t kShade = 176;
constexpr uint8_t kTabByte = 9;

// The field's width, at least one cell.
size_t Width(const LineField& field) {
  return std::max<size_t>(field.width, 1);
}

// Draws the text from byte `scroll` on, free places shaded, and puts the cursor on `cursor`.
void DrawFrom(Console& console, const LineField& field, std::string_view text, size_t scroll,
              size_t cursor) {
  Painter painter(console);
  for (size_t place = 0; place < Width(field); ++place) {
    const size_t at = scroll + place;
    const uint8_t glyph = at < text.size() ? static_cast<uint8_t>(text[at]) : kShade;
    painter.Put({field.row, field.column + static_cast<int>(place)}, glyph, field.attribute);
  }
  const size_t place = std::min(cursor - scroll, Width(field) - 1);
  const int column = field.column + static_cast<int>(place);
  console.MoveCursor(static_cast<uint8_t>(std::min(column, kColumns)), field.row);
}

// Moves the first shown byte so that the cursor stays inside the field; a field as wide as its
// longest text never scrolls (the cursor behind a full text stays on its last cell).
size_t FollowCursor(const LineField& field, size_t scroll, size_t cursor) {
  const size_t width = Width(field);
  if (field.maxLength <= width) return 0;
  if (cursor < scroll) return cursor;
  if (cursor >= scroll + width) return cursor - width + 1;
  return scroll;
}

// Applies an editing key to the text and cursor.
void ApplyEditKey(std::string& text, size_t& cursor, Key key, size_t maxLength) {
  if (key.Is(Scan::kLeft) && cursor > 0) --cursor;
  if (key.Is(Scan::kRight) && cursor < text.size()) ++cursor;
  if (key.Is(Scan::kHome)) cursor = 0;
  if (key.Is(Scan::kEnd)) cursor = text.size();
  if (key.Is(Scan::kDelete) && cursor < text.size()) text.erase(cursor, 1);
  if (key.IsCharacter(kBackspaceByte) && cursor > 0) text.erase(--cursor, 1);
  if (!key.IsExtended() && key.Character() >= 32 && text.size() < maxLength)
    text.insert(cursor++, 1, static_cast<char>(key.Character()));
}

// The end a key gives an edit, if it ends one.
bool EndOf(Key key, LineEnd& end) {
  if (key.EndsLikeEnter())
    end = LineEnd::kEnter;
  else if (key.IsCharacter(kEscByte))
    end = LineEnd::kEscape;
  else if (key.IsCharacter(kTabByte))
    end = LineEnd::kTab;
  else if (key.Is(Scan::kShiftTab))
    end = LineEnd::kShiftTab;
  else if (key.Is(Scan::kUp))
    end = LineEnd::kUp;
  else if (key.Is(Scan::kDown))
    end = LineEnd::kDown;
  else
    return false;
  return true;
}

}  // namespace

void DrawLine(Console& console, const LineField& field, std::string_view text) {
  DrawFrom(console, field, text, 0, 0);
}

LineEnd EditLine(Console& console, const LineField& field, std::string& text) {
  const std::string before = text;
  if (text.size() > field.maxLength) text.resize(field.maxLength);
  size_t cursor = text.size();
  size_t scroll = FollowCursor(field, 0, cursor);
  LineEnd end = LineEnd::kEnter;
  for (;;) {
    DrawFrom(console, field, text, scroll, cursor);
    const Key key = ReadKey(console);
    if (console.BreakAsked()) {
      end = LineEnd::kEscape;  // a Ctrl-Break given as a key leaves as Esc does
      break;
    }
    if (EndOf(key, end)) break;
    ApplyEditKey(text, cursor, key, field.maxLength);
    scroll = FollowCursor(field, scroll, cursor);
  }
  if (end == LineEnd::kEscape) text = before;
  DrawFrom(console, field, text, 0, 0);
  return end;
}

}  // namespace kb
