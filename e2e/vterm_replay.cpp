// Plays a recorded terminal output stream through an emulated terminal and prints what it
// shows: every property change the stream asked for, the cursor, and each cell of the top
// left 80x25 as its CP437 byte with foreground, background and blink.
//
// Usage: vterm_replay COLUMNS ROWS < recording
// Output lines:
//   prop NAME VALUE      one per property change (title, altscreen, cursorvisible, ...)
//   bell                 one per BEL
//   cursor COLUMN ROW
//   cell COLUMN ROW BYTE FG BG BLINK   BYTE is -1 for a glyph outside CP437; FG and BG are
//                                      "d" (default), "iN" (palette index) or "#rrggbb"
#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "base/cp437.h"

namespace {

// The code point of each CP437 glyph, mapped back to its byte (blank to 32).
std::map<uint32_t, int> GlyphBytes() {
  std::map<uint32_t, int> bytes;
  for (int b = 255; b >= 0; --b) {
    // Bytes 0 and 255 are shown as blanks.
    const char32_t cp = b == 0 || b == 255 ? U' ' : kb::Cp437CodePoint(static_cast<uint8_t>(b));
    bytes[static_cast<uint32_t>(cp)] = b;
  }
  bytes[' '] = ' ';
  return bytes;
}

std::string ColourText(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return "d";
  char text[16];
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    std::snprintf(text, sizeof text, "i%d", colour.indexed.idx);
  } else {
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.rgb.red, colour.rgb.green,
                  colour.rgb.blue);
  }
  return text;
}

// Prints each property change the stream makes.
int OnProperty(VTermProp prop, VTermValue* value, void*) {
  static const char* const kNames[] = {"none",      "cursorvisible", "cursorblink",
                                       "altscreen", "title",         "iconname",
                                       "reverse",   "cursorshape",   "mouse"};
  const char* name = prop < static_cast<int>(std::size(kNames)) ? kNames[prop] : "other";
  switch (vterm_get_prop_type(prop)) {
    case VTERM_VALUETYPE_BOOL:
      std::printf("prop %s %d\n", name, value->boolean ? 1 : 0);
      break;
    case VTERM_VALUETYPE_INT:
      std::printf("prop %s %d\n", name, value->number);
      break;
    case VTERM_VALUETYPE_STRING:
      std::printf("prop %s %s\n", name, value->string ? value->string : "");
      break;
    default:
      std::printf("prop %s ?\n", name);
  }
  return 1;
}

int OnBell(void*) {
  std::printf("bell\n");
  return 1;
}

}  // namespace

// Replays standard input and prints the resulting screen.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vterm_replay COLUMNS ROWS < recording\n");
    return 2;
  }
  const int columns = std::atoi(argv[1]);
  const int rows = std::atoi(argv[2]);
  VTerm* vt = vterm_new(rows, columns);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = OnProperty;
  callbacks.bell = OnBell;
  vterm_screen_set_callbacks(screen, &callbacks, nullptr);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  // The whole recording in one write: libvterm shows a UTF-8 character split across two writes
  // as two replacement characters.
  std::string recording;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
    recording.append(buffer, n);
  vterm_input_write(vt, recording.data(), recording.size());
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
  std::printf("cursor %d %d\n", cursor.col + 1, cursor.row + 1);
  const std::map<uint32_t, int> glyphBytes = GlyphBytes();
  for (int row = 0; row < rows && row < 25; ++row) {
    for (int column = 0; column < columns && column < 80; ++column) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      const uint32_t cp = cell.chars[0] == 0 ? ' ' : cell.chars[0];
      const auto found = glyphBytes.find(cp);
      std::printf("cell %d %d %d %s %s %d\n", column + 1, row + 1,
                  found == glyphBytes.end() ? -1 : found->second, ColourText(cell.fg, true).c_str(),
                  ColourText(cell.bg, false).c_str(), cell.attrs.blink ? 1 : 0);
    }
  }
  vterm_free(vt);
  return 0;
}
