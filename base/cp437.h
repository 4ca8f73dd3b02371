#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kb {

// The UTF-8 text of the glyph the DOS screen shows for a CP437 byte (control bytes as symbols,
// 0 and 255 as blanks).
std::string_view Cp437Glyph(uint8_t byte);

// The Unicode code point of a CP437 byte's glyph (0 for byte 0, U+00A0 for byte 255).
char32_t Cp437CodePoint(uint8_t byte);

// The CP437 byte of a Unicode code point, or -1 when code page 437 has no such character.
// Code points below 128 are their own byte.
int Cp437FromCodePoint(char32_t cp);

// Converts UTF-8 text (the program's own literals) to CP437; unmappable characters are dropped.
std::string Cp437FromUtf8(std::string_view utf8);

// Converts UTF-8 text to CP437 whole: nothing when it is not valid UTF-8 or holds a character
// that code page 437 lacks.
std::optional<std::string> Cp437FromUtf8Exactly(std::string_view utf8);

// Converts CP437 text to UTF-8, every byte as the code point of its glyph (a control byte as its
// symbol, 0 as a blank, 255 as the no-break space), so no control character comes out.
std::string Utf8FromCp437(std::string_view cp437);

// The capital of a CP437 letter: ASCII and the letters the code page has in both cases
// (ä Ä, ö Ö, ü Ü, é É, å Å, æ Æ, ç Ç, ñ Ñ, σ Σ, φ Φ); any other byte unchanged.
uint8_t Cp437Capital(uint8_t byte);

// The letter a-z as a capital; every other byte as it is.
uint8_t UpperCaseLetter(uint8_t byte);
// Turns the letters a-z into capitals in place, as the dialogue does with names; every other
// byte stays.
void UpperCaseText(std::string& text);

}  // namespace kb
