#pragma once

#include <array>
#include <cstdint>

namespace kb {

// The DOS colour of each ANSI colour number 0-7, and the other way round: the two orders differ
// in red and blue (ANSI counts red as 1, DOS counts blue as 1), and the swap is its own inverse.
inline constexpr std::array<uint8_t, 8> kColourOrderSwap = {0, 4, 2, 6, 1, 5, 3, 7};
inline constexpr uint8_t DosColourOfAnsi(int ansi) {
  return kColourOrderSwap[static_cast<size_t>(ansi & 7)];
}
inline constexpr uint8_t AnsiColourOfDos(int dos) {
  return kColourOrderSwap[static_cast<size_t>(dos & 7)];
}

// The 16 DOS colours as the VGA shows them.
struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};
inline constexpr std::array<Rgb, 16> kVgaPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The attribute of a colour pair; values out of range are cut to 0-15 and 0-7.
inline constexpr uint8_t ColourAttribute(uint8_t foreground, uint8_t background) {
  return static_cast<uint8_t>(((background & 7) << 4) | (foreground & 15));
}

}  // namespace kb
