#include "widgets/painter.h"

namespace kb {

int Painter::PutText(Position at, std::string_view text, uint8_t attribute, int lastColumn) {
  for (char c : text) {
    if (at.column > lastColumn) break;
    Put(at, static_cast<uint8_t>(c), attribute);
    ++at.column;
  }
  return at.column;
}

void Painter::Fill(const Rect& area, uint8_t attribute, uint8_t glyph) {
  for (int row = area.top; row <= area.bottom; ++row)
    for (int column = area.left; column <= area.right; ++column)
      Put({row, column}, glyph, attribute);
}

void Painter::PaintRow(int row, std::string_view text, uint8_t attribute, int column) {
  Fill({row, 1, row, kColumns}, attribute);
  PutText({row, column}, text, attribute);
}

}  // namespace kb
