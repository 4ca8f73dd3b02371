#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/screen.h"

namespace kb {

// The CP437 glyphs of a frame's corners and edges.
struct FrameGlyphs {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};
inline constexpr FrameGlyphs kSingleFrame{218, 191, 192, 217, 196, 179};
inline constexpr FrameGlyphs kDoubleFrame{201, 187, 200, 188, 205, 186};

// Paints glyphs straight into the console's cells, without cursor, wrap or control bytes: the
// one way the programs put rows, fields and windows of their own on the screen.
class Painter {
 public:
  explicit Painter(Console& console) : console_(console) {}

  // Puts one cell; a position outside the 80x25 screen is left alone.
  void Put(Position at, uint8_t glyph, uint8_t attribute) {
    console_.SetCell(at, Cell(glyph, attribute));
  }
  // Puts the text (CP437) from a position on, cut after lastColumn; returns the column after it.
  int PutText(Position at, std::string_view text, uint8_t attribute, int lastColumn = kColumns);
  // Fills the rectangle with one glyph in the attribute; cells off the screen are left alone.
  void Fill(const Rect& area, uint8_t attribute, uint8_t glyph = ' ');
  // Draws the frame whose outer edge is the rectangle, its inside left as it is.
  void Frame(const Rect& edge, uint8_t attribute, const FrameGlyphs& glyphs);
  // Paints the whole row blank in the attribute with the text from the column on.
  void PaintRow(int row, std::string_view text, uint8_t attribute, int column = 1);

 private:
  Console& console_;
};

}  // namespace kb
