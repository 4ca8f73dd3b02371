#include "widgets/input_field.h"

#include "widgets/colours.h"

namespace kb {
namespace {

constexpr uint8_t kShade = 176;

// Moves the cursor to a position given as plain numbers; one beyond a byte is ignored like any
// other position off the screen.
void MoveCursorTo(Console& console, int column, int row) {
  if (column > 255 || row > 255) return;
  console.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

// Types the text at the field start followed by one shaded place per free place, wrapping and
// scrolling as the dialogue's output does.
void DrawField(Console& console, const std::string& text, uint8_t maxLength, int column, int row) {
  MoveCursorTo(console, column, row);
  console.PutText(text);
  for (size_t place = text.size() + 1; place <= maxLength; ++place) console.PutChar(kShade);
}

// Applies one typed character byte: appends a printable byte while there is room, or drops the
// last character on Backspace.
void ApplyKey(std::string& text, uint8_t key, uint8_t maxLength) {
  if (key >= 32) {
    if (text.size() < maxLength) text.push_back(static_cast<char>(key));
  } else if (key == kBackspaceByte && !text.empty()) {
    text.pop_back();
  }
}

}  // namespace

void InputField(Console& console, std::string_view prompt, std::string& text, uint8_t maxLength) {
  const uint8_t savedAttribute = console.CurrentAttribute();
  console.SetAttribute(colours::kNormal);
  if (!prompt.empty()) {
    console.PutText(prompt);
    console.PutChar(' ');
  }
  console.ClearToLineEnd();
  const int column = console.CursorColumn();
  const int row = console.CursorRow();
  console.SetAttribute(colours::kInput);
  Key key = Key::Character(0);
  do {
    DrawField(console, text, maxLength, column, row);
    MoveCursorTo(console, column + static_cast<int>(text.size()), row);
    key = ReadKey(console);
    if (!key.IsExtended()) ApplyKey(text, key.Character(), maxLength);
  } while (!key.EndsLikeEnter());
  MoveCursorTo(console, column, row);
  console.PutText(text);
  console.ClearToLineEnd();
  console.PutLine("");
  console.SetAttribute(savedAttribute);
}

}  // namespace kb
