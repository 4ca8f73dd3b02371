/*
 * Builds text, fills, frames and whole rows out of single-cell writes through Put, which drops a
 * cell off the screen, so the loops here do no clipping of their own. PaintRow depends on its
 * order: Fill blanks the row first, then PutText writes over the blanks.
 */
#include "widgets/painter.h"

namespace kb {

int Painter::PutText(Position at, std::string_view text, uint8_t attribute, int lastColumn) {
  for (char c : text) {
    // Tested before the write, so a start beyond the limit paints nothing and comes back
    // unchanged: column 3 with limit 2 returns 3.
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

void Painter::Frame(const Rect& edge, uint8_t attribute, const FrameGlyphs& glyphs) {
  Fill({edge.top, edge.left + 1, edge.top, edge.right - 1}, attribute, glyphs.horizontal);
  Fill({edge.bottom, edge.left + 1, edge.bottom, edge.right - 1}, attribute, glyphs.horizontal);
  // On a frame two rows high this range is empty (top + 1 > bottom - 1), and Fill paints nothing.
  Fill({edge.top + 1, edge.left, edge.bottom - 1, edge.left}, attribute, glyphs.vertical);
  Fill({edge.top + 1, edge.right, edge.bottom - 1, edge.right}, attribute, glyphs.vertical);
  Put({edge.top, edge.left}, glyphs.topLeft, attribute);
  Put({edge.top, edge.right}, glyphs.topRight, attribute);
  Put({edge.bottom, edge.left}, glyphs.bottomLeft, attribute);
  Put({edge.bottom, edge.right}, glyphs.bottomRight, attribute);
}

void Painter::PaintRow(int row, std::string_view text, uint8_t attribute, int column) {
  Fill({row, 1, row, kColumns}, attribute);
  PutText({row, column}, text, attribute);
}

}  // namespace kb
