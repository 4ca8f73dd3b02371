/*
 * Copies cell memory, cursor and attribute out of a console and back; restoring before any save
 * gives blank cells and the cursor top left.
 */
#include "console/snapshot.h"

namespace kb {

void ScreenSnapshot::SaveScreen(const Console& console) {
  console.CopyCellsTo(cells_);
  column_ = static_cast<uint8_t>(console.CursorColumn());
  row_ = static_cast<uint8_t>(console.CursorRow());
  attribute_ = console.CurrentAttribute();
}

void ScreenSnapshot::RestoreScreen(Console& console) const {
  console.CopyCellsFrom(cells_);
  console.MoveCursor(column_, row_);
  console.SetAttribute(attribute_);
}

}  // namespace kb
