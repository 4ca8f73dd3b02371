/*
 * Builds code points over successive Feed calls, keeping the character begun in the members; a
 * byte outside one goes to Start.
 */
#include "base/utf8.h"

namespace kb {

Utf8Decoder::Result Utf8Decoder::Feed(uint8_t byte, char32_t& codePoint) {
  if (missing_ == 0) return Start(byte, codePoint);
  if ((byte & 0xC0) != 0x80) {
    // The same byte fed again now reaches Start, which never rejects.
    missing_ = 0;
    return Result::kRejected;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--missing_ > 0) return Result::kPending;
  // Only the whole value shows this: E0 80 80 gives 0, below its minimum 0x800.
  const bool valid = codePoint_ >= minimum_ && codePoint_ <= 0x10FFFF &&
                     !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
  if (!valid) return Result::kBroken;
  codePoint = codePoint_;
  return Result::kDone;
}

// A byte outside a character: ASCII, the lead byte of a longer character, or a broken byte.
Utf8Decoder::Result Utf8Decoder::Start(uint8_t byte, char32_t& codePoint) {
  if (byte < 0x80) {
    codePoint = byte;
    return Result::kDone;
  }
  // C0 and C1 could begin only overlong forms of ASCII.
  if (byte >= 0xC2 && byte <= 0xDF) {
    missing_ = 1;
    codePoint_ = byte & 0x1F;
    minimum_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    missing_ = 2;
    codePoint_ = byte & 0x0F;
    minimum_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    missing_ = 3;
    codePoint_ = byte & 0x07;
    minimum_ = 0x10000;
  } else {
    // missing_ is still 0, so the next byte starts afresh.
    return Result::kBroken;
  }
  return Result::kPending;
}

}  // namespace kb
