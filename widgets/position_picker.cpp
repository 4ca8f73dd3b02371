#include "widgets/position_picker.h"

#include <algorithm>
#include <string>

#include "widgets/colours.h"
#include "widgets/painter.h"

namespace kb {
namespace {

// The column the read-out of the position starts in, in the menu row.
constexpr int kReadOutColumn = 73;

// Paints one status row: a blank, the text, then the attribute to the row's end. A pending
// Ctrl-Break is acted on at the row's start, as output there would; the cursor is left behind the
// text in the row's attribute, where the steps after it go on writing.
void PutStatusRow(Console& console, int row, uint8_t attribute, std::string_view text) {
  console.MoveCursor(1, static_cast<uint8_t>(row));
  console.SetAttribute(attribute);
  console.CheckBreakNow();
  Painter(console).PaintRow(row, text, attribute, 2);
  console.MoveCursor(static_cast<uint8_t>(std::min(2 + static_cast<int>(text.size()), kColumns)),
                     static_cast<uint8_t>(row));
}

// The number as at least two digits, with a leading "0" below 10.
std::string TwoDigits(int number) {
  return (number < 10 ? "0" : "") + std::to_string(number);
}

// Types the position as "(cc,rr)" at the read-out's place in the current attribute.
void ShowReadOut(Console& console, uint8_t column, uint8_t row) {
  console.MoveCursor(kReadOutColumn, kMenuRow);
  console.PutText("(" + TwoDigits(column) + "," + TwoDigits(row) + ")");
}

}  // namespace

void StatusPrompt(Console& console, std::string_view instruction, std::string_view info) {
  PutStatusRow(console, kInstructionRow, colours::kInstruction, instruction);
  PutStatusRow(console, kMenuRow, colours::kStatusRow, info);
}

void MovePosition(Key key, uint8_t& column, uint8_t& row) {
  if (!key.IsExtended()) return;
  switch (static_cast<Scan>(key.ScanCode())) {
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

bool PositionPicker(Console& console, uint8_t& column, uint8_t& row) {
  Key key = Key::Character(0);
  do {
    ShowReadOut(console, column, row);
    console.MoveCursor(column, row);
    key = ReadKey(console);
    MovePosition(key, column, row);
  } while (!key.EndsLikeEnter() && !key.EndsLikeEsc() && !console.BreakAsked());
  return key.EndsLikeEnter();
}

}  // namespace kb
