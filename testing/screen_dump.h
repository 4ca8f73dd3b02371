#pragma once

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "console/screen.h"

namespace kb {

// A screen as text that a test keeps beside its code: per row a line "T " with the glyphs
// (UTF-8, for reading) and a line "C " with each cell's glyph and attribute byte in hex.
inline std::string DumpScreen(const Screen& screen) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string glyphs;
    std::string cells;
    for (const Cell cell : screen.Row(row)) {
      glyphs.push_back(static_cast<char>(cell.Glyph()));
      char hex[5];
      std::snprintf(hex, sizeof hex, "%02x%02x", cell.Glyph(), cell.Attribute());
      cells += hex;
    }
    out += "T " + Utf8FromCp437(glyphs) + "\nC " + cells + "\n";
  }
  return out;
}

// The screen a dump holds, read from its "C " lines; nothing when it holds no whole screen.
inline std::optional<Screen> ReadScreenDump(std::string_view dump) {
  Screen screen;
  std::istringstream in{std::string(dump)};
  std::string line;
  int row = 0;
  while (std::getline(in, line)) {
    if (!line.starts_with("C ")) continue;
    if (++row > kRows || line.size() != 2 + kColumns * 4) return std::nullopt;
    for (int column = 1; column <= kColumns; ++column) {
      const std::string hex = line.substr(2 + static_cast<size_t>(column - 1) * 4, 4);
      const unsigned long value = std::stoul(hex, nullptr, 16);
      screen.At(row, column) =
          Cell(static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF));
    }
  }
  if (row != kRows) return std::nullopt;
  return screen;
}

}  // namespace kb
