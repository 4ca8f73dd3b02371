#include "bench/ncurses_count.h"

#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "base/cp437.h"
#include "base/utf8.h"

namespace kb {
namespace {

constexpr short kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The colour pair of a DOS attribute: one pair for each of the 16 x 8 colour combinations.
short PairOf(uint8_t attribute) {
  return static_cast<short>(1 + (attribute & 0x7F));
}

// Gives every combination of DOS foreground (16) and background (8) its pair.
void InitPairs() {
  start_color();
  for (int attribute = 0; attribute < 0x80; ++attribute) {
    const int foreground = kAnsiOfDos[attribute & 7] + ((attribute & 8) != 0 ? 8 : 0);
    const int background = kAnsiOfDos[(attribute >> 4) & 7];
    init_pair(PairOf(static_cast<uint8_t>(attribute)), static_cast<short>(foreground),
              static_cast<short>(background));
  }
}

// The Unicode character the program shows for a CP437 byte (0 and 255 as blanks, as it sends).
wchar_t GlyphOf(uint8_t byte) {
  Utf8Decoder decoder;
  char32_t codePoint = U' ';
  for (const char c : Cp437Glyph(byte))
    if (decoder.Feed(static_cast<uint8_t>(c), codePoint) == Utf8Decoder::Result::kDone) break;
  return static_cast<wchar_t>(codePoint);
}

// Puts the screen's cells and cursor into stdscr.
void PutScreen(const ScreenView& view) {
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const Cell cell = view.screen.At(row, column);
      const wchar_t text[2] = {GlyphOf(cell.Glyph()), 0};
      const attr_t blink = (cell.Attribute() & 0x80) != 0 ? A_BLINK : A_NORMAL;
      cchar_t character;
      setcchar(&character, text, blink, PairOf(cell.Attribute()), nullptr);
      mvadd_wch(row - 1, column - 1, &character);
    }
  const Position cursor = ClampToScreen(view.cursor);
  move(cursor.row - 1, cursor.column - 1);
}

// The bytes written into the file so far (ncurses writes past the stream's own buffer).
size_t FileSize(FILE* file) {
  std::fflush(file);
  if (std::fseek(file, 0, SEEK_END) != 0) throw std::runtime_error("fseek");
  return static_cast<size_t>(std::ftell(file));
}

// Everything in the file.
void ReadAll(FILE* file, std::string& bytes) {
  std::rewind(file);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
}

}  // namespace

std::vector<size_t> NcursesRefreshBytes(const std::vector<ScreenView>& screens,
                                        const char* terminal, std::string* recording) {
  std::setlocale(LC_ALL, "C.UTF-8");
  setenv("LINES", "25", 1);  // the entry says 24 rows; the run is 80x25
  setenv("COLUMNS", "80", 1);
  FILE* output = std::tmpfile();
  FILE* input = std::fopen("/dev/null", "r");
  if (output == nullptr || input == nullptr) throw std::runtime_error("temporary files");
  SCREEN* screen = newterm(terminal, output, input);
  if (screen == nullptr) throw std::runtime_error(std::string("newterm ") + terminal);
  set_term(screen);
  InitPairs();
  std::vector<size_t> bytes;
  for (const ScreenView& view : screens) {
    PutScreen(view);
    const size_t before = FileSize(output);
    refresh();
    bytes.push_back(FileSize(output) - before);
  }
  endwin();
  delscreen(screen);
  if (recording != nullptr) ReadAll(output, *recording);
  std::fclose(input);
  std::fclose(output);
  return bytes;
}

}  // namespace kb
