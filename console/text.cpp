#include "console/text.h"

#include <cstdint>

namespace kb {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads "$" followed by hex digits from i; at most 32 significant bits. Returns false on a fault.
bool ReadHex(std::string_view text, size_t& i, uint32_t& value) {
  ++i;  // the "$"
  if (i == text.size()) return false;
  uint64_t sum = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) return false;
    sum = sum * 16 + static_cast<uint64_t>(digit);
    if (sum > 0xFFFFFFFFu) return false;
  }
  value = static_cast<uint32_t>(sum);
  return true;
}

// Reads decimal digits from i; the value must stay below 2^31. Returns false on a fault.
bool ReadDecimal(std::string_view text, size_t& i, uint32_t& value) {
  if (i == text.size()) return false;
  uint64_t sum = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    sum = sum * 10 + static_cast<uint64_t>(text[i] - '0');
    if (sum >= 0x80000000u) return false;
  }
  value = static_cast<uint32_t>(sum);
  return true;
}

}  // namespace

void CentredLine(Console& console, std::string_view text) {
  console.MoveCursor(static_cast<uint8_t>(41 - static_cast<int>(text.size()) / 2),
                     static_cast<uint8_t>(console.CursorRow()));
  console.PutLine(text);
}

int32_t TextToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t value = 0;
  const bool valid =
      i < text.size() && text[i] == '$' ? ReadHex(text, i, value) : ReadDecimal(text, i, value);
  if (!valid) return 0;
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

}  // namespace kb
