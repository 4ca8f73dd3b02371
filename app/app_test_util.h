#pragma once

#include <string>

#include "console/console.h"
#include "console/scratch_folder.h"

namespace kb {

// The characters of a screen row between two columns.
inline std::string RowText(const Console& console, int row, int from = 1, int to = 80) {
  std::string text;
  for (int column = from; column <= to; ++column)
    text.push_back(static_cast<char>(console.CharAt(column, row)));
  return text;
}

// A row's text without the blanks at its end.
inline std::string RowLine(const Console& console, int row) {
  std::string text = RowText(console, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace kb
