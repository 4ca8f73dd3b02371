#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"

namespace kb {

// What the preview says when pictures are asked for but were not built in.
inline constexpr char kPngNotBuiltIn[] =
    "Bilder (--png) sind in dieses Programm nicht eingebaut: libansilove fehlte beim Bauen.";

// Whether this program can draw pictures (it was built with libansilove).
bool PngExportBuiltIn();

// The visible screen as a PNG of 80x25 cells of 8x16 pixels in the VGA palette and font; empty with
// a German problem on failure.
std::vector<uint8_t> EncodeScreenPng(const Console& console, std::string& problem);

// Writes the visible screen as a PNG file; false with a German problem when that fails.
bool WriteScreenPng(const Console& console, const std::string& path, std::string& problem);

}  // namespace kb
