#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kb {

// The UTF-8 text of the glyph the DOS screen shows for a CP437 byte (control bytes as symbols).
std::string_view Cp437Glyph(uint8_t byte);

// The CP437 byte of a Unicode code point, or -1 when code page 437 has no such character.
int Cp437FromCodePoint(char32_t cp);

// Converts UTF-8 text (the program's own literals) to CP437; unmappable characters are dropped.
std::string Cp437FromUtf8(std::string_view utf8);

}  // namespace kb
