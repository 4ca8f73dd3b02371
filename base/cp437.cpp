/*
 * Converts between code page 437, the character set of the DOS screen, and Unicode or UTF-8, and
 * turns letters into capitals. One table of code points serves both directions: bytes index it
 * directly, and code points are searched for in its upper half. Text conversions run UTF-8 through
 * the byte-wise decoder and then map each code point; one variant drops what does not fit and the
 * other refuses the whole text.
 */
#include "base/cp437.h"

#include <algorithm>
#include <array>

#include "base/utf8.h"

namespace kb {
namespace {

// The Unicode code point of every CP437 byte as the DOS screen shows it: control bytes as their
// symbols (1 is a smiling face, 127 a house); 0 is NUL and 255 the no-break space.
constexpr std::array<char32_t, 256> kCodePoints = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The UTF-8 glyph of every byte, made from the table; 0 and 255 show as blanks.
constexpr std::array<Utf8Bytes, 256> MakeGlyphs() {
  // Runs at compile time, so the finished glyphs are constants and a lookup encodes nothing.
  std::array<Utf8Bytes, 256> glyphs{};
  for (size_t b = 0; b < glyphs.size(); ++b)
    glyphs[b] = EncodeUtf8(b == 0 || b == 255 ? U' ' : kCodePoints[b]);
  return glyphs;
}
constexpr std::array<Utf8Bytes, 256> kGlyphs = MakeGlyphs();

}  // namespace

// A byte cannot index past the 256 entries. The view points into the constant table and stays
// valid for the whole run of the program.
std::string_view Cp437Glyph(uint8_t byte) {
  return {kGlyphs[byte].bytes, kGlyphs[byte].length};
}

char32_t Cp437CodePoint(uint8_t byte) {
  return kCodePoints[byte];
}

int Cp437FromCodePoint(char32_t cp) {
  // Control codes come back as themselves too: U+001B gives 27.
  if (cp < 0x80) return static_cast<int>(cp);
  // The search starts at 128, so the symbols shown for control bytes are not found: U+263A gives
  // -1 although entry 1 holds it. U+00FC is found at index 129 and gives 0x81.
  const auto* high = std::find(kCodePoints.begin() + 128, kCodePoints.end(), cp);
  if (high != kCodePoints.end()) return static_cast<int>(high - kCodePoints.begin());
  return -1;
}

std::string Cp437FromUtf8(std::string_view utf8) {
  std::string out;
  Utf8Decoder decoder;
  for (size_t i = 0; i < utf8.size(); ++i) {
    char32_t cp = 0;
    const auto result = decoder.Feed(static_cast<uint8_t>(utf8[i]), cp);
    if (result == Utf8Decoder::Result::kRejected) {
      // The rejected byte only ended a broken character, so the loop feeds it again. Without the
      // step back, a valid letter after a cut-off character would be lost.
      --i;  // the byte starts afresh
      continue;
    }
    // Skips both unfinished and broken characters, so a sequence cut off at the end vanishes:
    // "a\xc3" gives "a".
    if (result != Utf8Decoder::Result::kDone) continue;
    if (const int byte = Cp437FromCodePoint(cp); byte >= 0) out.push_back(static_cast<char>(byte));
  }
  return out;
}

std::optional<std::string> Cp437FromUtf8Exactly(std::string_view utf8) {
  std::string out;
  Utf8Decoder decoder;
  // Lives outside the loop because the last result decides at the end whether a character was cut
  // off. Starting with kDone makes an empty text convert to an empty text, not to nothing.
  auto result = Utf8Decoder::Result::kDone;
  for (const char c : utf8) {
    char32_t cp = 0;
    result = decoder.Feed(static_cast<uint8_t>(c), cp);
    if (result == Utf8Decoder::Result::kPending) continue;
    // A rejected byte need not be fed again here, since one broken character already refuses the
    // whole text.
    if (result != Utf8Decoder::Result::kDone) return std::nullopt;
    const int byte = Cp437FromCodePoint(cp);
    if (byte < 0) return std::nullopt;
    out.push_back(static_cast<char>(byte));
  }
  if (result == Utf8Decoder::Result::kPending) return std::nullopt;  // cut off at the end
  return out;
}

std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  for (const char c : cp437) {
    // char may be signed; 0x81 would then be a negative index into the table.
    const auto byte = static_cast<uint8_t>(c);
    // Byte 255 stays the no-break space, unlike in kGlyphs, so Cp437FromUtf8Exactly can turn it
    // back into 255. Byte 0 becomes a blank and comes back as 32.
    const Utf8Bytes bytes = EncodeUtf8(byte == 0 ? U' ' : kCodePoints[byte]);
    out.append(bytes.bytes, bytes.length);
  }
  return out;
}

uint8_t Cp437Capital(uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 'a' + 'A');
  // The code page scatters its letters, so no fixed distance leads from small to capital, and each
  // pair is listed. Capitals and letters without a partner, such as ß, reach the default and stay
  // as they are.
  switch (byte) {
    case 0x81:
      return 0x9A;  // ü
    case 0x82:
      return 0x90;  // é
    case 0x84:
      return 0x8E;  // ä
    case 0x86:
      return 0x8F;  // å
    case 0x87:
      return 0x80;  // ç
    case 0x91:
      return 0x92;  // æ
    case 0x94:
      return 0x99;  // ö
    case 0xA4:
      return 0xA5;  // ñ
    case 0xE5:
      return 0xE4;  // σ
    case 0xED:
      return 0xE8;  // φ
    default:
      return byte;
  }
}

uint8_t UpperCaseLetter(uint8_t byte) {
  // Compares with a to z directly, so the result does not depend on the locale and bytes from 128
  // up are left alone.
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

void UpperCaseText(std::string& text) {
  for (char& c : text) c = static_cast<char>(UpperCaseLetter(static_cast<uint8_t>(c)));
}

}  // namespace kb
