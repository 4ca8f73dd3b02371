#pragma once

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "base/utf8.h"
#include "console/colours.h"
#include "console/screen.h"

namespace kb {

// The first code point of a UTF-8 text.
inline uint32_t FirstCodePoint(std::string_view utf8) {
  Utf8Decoder decoder;
  char32_t cp = 0;
  for (char c : utf8)
    if (decoder.Feed(static_cast<uint8_t>(c), cp) != Utf8Decoder::Result::kPending) break;
  return cp;
}

// A terminal emulator in memory that takes the bytes and shows what a real terminal would.
class VtScreen {
 public:
  explicit VtScreen(int columns = 80, int rows = 25) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~VtScreen() { vterm_free(vt_); }
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  // Feeds the bytes, holding back a UTF-8 character cut at their end until the next write:
  // libvterm shows a character split across two writes as two replacement characters.
  void Write(std::string_view bytes) {
    pending_.append(bytes);
    const size_t whole = WholeCharacters(pending_);
    vterm_input_write(vt_, pending_.data(), whole);
    pending_.erase(0, whole);
  }

  VTermScreenCell Cell(int column, int row) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

 private:
  // How many bytes of the text end on a character boundary.
  static size_t WholeCharacters(std::string_view text) {
    size_t start = text.size();
    while (start > 0 && start + 4 > text.size() &&
           (static_cast<uint8_t>(text[start - 1]) & 0xC0) == 0x80)
      --start;
    if (start == 0) return text.size();
    const auto lead = static_cast<uint8_t>(text[start - 1]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return start - 1 + length > text.size() ? start - 1 : text.size();
  }

  VTerm* vt_;
  VTermScreen* screen_;
  std::string pending_;  // the start of a character cut at the end of the last write
};

// Expects the terminal colour to be the DOS colour, as an ANSI index or in 24 bits.
inline void ExpectColour(const VTermColor& colour, int dos, bool foreground, bool trueColour,
                         const std::string& where) {
  if (trueColour) {
    ASSERT_TRUE(VTERM_COLOR_IS_RGB(&colour)) << where;
    const Rgb vga = kVgaPalette[static_cast<size_t>(dos)];
    EXPECT_EQ(colour.rgb.red, vga.red) << where;
    EXPECT_EQ(colour.rgb.green, vga.green) << where;
    EXPECT_EQ(colour.rgb.blue, vga.blue) << where;
  } else {
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&colour)) << where;
    const int expected = AnsiColourOfDos(dos) + (foreground && (dos & 8) ? 8 : 0);
    EXPECT_EQ(colour.indexed.idx, expected) << where;
  }
}

// Expects every cell of the terminal's top left 80x25 to show the console's cell.
inline void ExpectShows(const VtScreen& terminal, const Screen& cells, bool trueColour) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const kb::Cell expected = cells.At(row, column);
      const VTermScreenCell cell = terminal.Cell(column, row);
      const std::string where = "cell " + std::to_string(column) + "," + std::to_string(row);
      const uint32_t glyph = FirstCodePoint(Cp437Glyph(expected.Glyph()));
      EXPECT_EQ(cell.chars[0] == 0 ? uint32_t{' '} : cell.chars[0], glyph) << where;
      ExpectColour(cell.fg, expected.Attribute() & 15, true, trueColour, where);
      ExpectColour(cell.bg, (expected.Attribute() >> 4) & 7, false, trueColour, where);
      EXPECT_EQ(cell.attrs.blink != 0, (expected.Attribute() & 0x80) != 0) << where;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Expects the terminal's cursor in the given cell, 1-based.
inline void ExpectCursorAt(const VtScreen& terminal, int column, int row) {
  const VTermPos pos = terminal.Cursor();
  EXPECT_EQ(pos.col + 1, column);
  EXPECT_EQ(pos.row + 1, row);
}

}  // namespace kb
