#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "console/console.h"

namespace kb::test {

// The characters of one screen row from column `from` to column `to`.
inline std::string RowChars(const Console& console, int row, int from = 1, int to = kColumns) {
  std::string chars;
  for (int column = from; column <= to; ++column)
    chars.push_back(static_cast<char>(console.CharAt({row, column})));
  return chars;
}

// A row's characters without the blanks at its end.
inline std::string RowLine(const Console& console, int row) {
  std::string text = RowChars(console, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The attributes of one screen row from column `from` to column `to`, one byte per cell.
inline std::string RowAttributes(const Console& console, int row, int from = 1, int to = kColumns) {
  std::string attributes;
  for (int column = from; column <= to; ++column)
    attributes.push_back(static_cast<char>(console.AttributeAt({row, column})));
  return attributes;
}

// The text padded with blanks to a whole row of 80 characters.
inline std::string PaddedRow(const std::string& text) {
  return text + std::string(kColumns - text.size(), ' ');
}

// A row of attributes given as runs of (count, attribute), the last run filling the row.
inline std::string AttributeRuns(std::initializer_list<std::pair<int, uint8_t>> runs) {
  std::string attributes;
  for (const auto& [count, attribute] : runs)
    attributes.append(static_cast<size_t>(count), static_cast<char>(attribute));
  if (runs.size() > 0 && attributes.size() < kColumns)
    attributes.append(kColumns - attributes.size(), static_cast<char>((runs.end() - 1)->second));
  return attributes;
}

// Fills a row with a pattern, so that tests see which cells a widget overwrote.
inline void FillRow(Console& console, int row, uint8_t attribute) {
  const uint8_t saved = console.CurrentAttribute();
  console.SetAttribute(attribute);
  console.MoveCursor(1, static_cast<uint8_t>(row));
  for (int column = 1; column < kColumns; ++column) console.PutChar('#');
  console.PutCharAtRightEdge('#');
  console.SetAttribute(saved);
}

}  // namespace kb::test
