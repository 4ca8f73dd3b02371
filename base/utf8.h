#pragma once

#include <cstddef>
#include <cstdint>

namespace kb {

// Reads UTF-8 one byte at a time: the project's one decoder, for typed input and for text.
// Overlong forms, surrogates and code points above U+10FFFF count as broken characters.
class Utf8Decoder {
 public:
  enum class Result {
    kPending,   // the byte was taken; the character needs more bytes
    kDone,      // a whole character is in codePoint
    kBroken,    // the byte was taken, and it or the character it ends is not valid UTF-8
    kRejected,  // the byte cannot continue the character begun: that one is dropped, the byte
                // is not taken and starts afresh
  };

  Result Feed(uint8_t byte, char32_t& codePoint);
  void Reset() { missing_ = 0; }

 private:
  Result Start(uint8_t byte, char32_t& codePoint);

  char32_t codePoint_ = 0;
  char32_t minimum_ = 0;
  int missing_ = 0;
};

// Up to four bytes of UTF-8 for one code point.
struct Utf8Bytes {
  char bytes[4] = {};
  uint8_t length = 0;
};

// The UTF-8 form of a code point up to U+10FFFF.
constexpr Utf8Bytes EncodeUtf8(char32_t cp) {
  Utf8Bytes out;
  const auto put = [&out](unsigned value) { out.bytes[out.length++] = static_cast<char>(value); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace kb
