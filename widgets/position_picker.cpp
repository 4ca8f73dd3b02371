#include "widgets/position_picker.h"

#include <algorithm>
#include <string>

namespace kb {
namespace {

constexpr uint8_t kInstructionAttribute = 0x1F;
constexpr uint8_t kInfoAttribute = 0x70;

// Writes one status row from column 1: a blank, the text, then the attribute to the row's end.
void PutStatusRow(Console& console, uint8_t row, uint8_t attribute, std::string_view text) {
  console.MoveCursor(1, row);
  console.SetAttribute(attribute);
  console.PutChar(' ');
  console.PutText(text);
  console.ClearToLineEnd();
}

// The number as at least two digits, with a leading "0" below 10.
std::string TwoDigits(int number) {
  return (number < 10 ? "0" : "") + std::to_string(number);
}

// Shows the position as "(cc,rr)" at column 73 of row 25 in the current attribute.
void ShowReadOut(Console& console, uint8_t column, uint8_t row) {
  console.MoveCursor(73, 25);
  console.PutText("(" + TwoDigits(column) + "," + TwoDigits(row) + ")");
}

// Applies a cursor key to the position.
void ApplyScanCode(Scan scan, uint8_t& column, uint8_t& row) {
  switch (scan) {
    case Scan::kHome:
      column = 1;
      break;
    case Scan::kUp:
      row = static_cast<uint8_t>(std::max(row - 1, 1));
      break;
    case Scan::kPageUp:
      row = 1;
      break;
    case Scan::kLeft:
      column = static_cast<uint8_t>(std::max(column - 1, 1));
      break;
    case Scan::kRight:
      column = static_cast<uint8_t>(std::min(column + 1, kColumns));
      break;
    case Scan::kEnd:
      column = kColumns;
      break;
    case Scan::kDown:
      row = static_cast<uint8_t>(std::min(row + 1, kLastLayoutRow));
      break;
    case Scan::kPageDown:
      row = kLastLayoutRow;
      break;
    default:
      break;
  }
}

}  // namespace

// Writes the instruction into row 24 (white on blue) and the info into row 25 (black on grey).
void StatusPrompt(Console& console, std::string_view instruction, std::string_view info) {
  PutStatusRow(console, 24, kInstructionAttribute, instruction);
  PutStatusRow(console, 25, kInfoAttribute, info);
}

// Moves the cursor over rows 1-23 with the cursor keys, changing the values in place.
// Returns true for Enter, false for Esc.
bool PositionPicker(Console& console, uint8_t& column, uint8_t& row) {
  Key key = Key::Character(0);
  do {
    ShowReadOut(console, column, row);
    console.MoveCursor(column, row);
    key = ReadKey(console);
    if (key.IsExtended()) ApplyScanCode(static_cast<Scan>(key.ScanCode()), column, row);
  } while (!key.EndsLikeEnter() && !key.EndsLikeEsc());
  return key.EndsLikeEnter();
}

}  // namespace kb
