/*
 * Fills lines greedily: each word goes into a fixed buffer, and one that no longer fits starts a
 * new line. The constructor records the offsets at which lines begin, and Line returns a view
 * between two neighbouring offsets.
 */
#include "console/size_notice.h"

#include <algorithm>
#include <charconv>

#include "console/screen.h"

namespace kb {
namespace {

// The width of UTF-8 text in cells: its characters, counted by their first bytes.
int CellWidth(std::string_view utf8) {
  return static_cast<int>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

SizeNotice::SizeNotice(int columns, int rows) {
  // The window's size as one word, "70×20).".
  char now[32];
  char* end = std::to_chars(now, now + 12, columns).ptr;
  end = std::copy_n("\xc3\x97", 2, end);
  end = std::to_chars(end, end + 12, rows).ptr;
  end = std::copy_n(").", 2, end);
  // The literals are split where a hex escape would otherwise swallow the next character, the 2 of
  // 25 or the e of ern.
  const std::string_view words[] = {"Bitte",
                                    "das",
                                    "Fenster",
                                    "auf",
                                    "mindestens",
                                    "80\xc3\x97"
                                    "25",
                                    "Zeichen",
                                    "vergr\xc3\xb6\xc3\x9f"
                                    "ern",
                                    "(jetzt",
                                    {now, static_cast<size_t>(end - now)}};
  const int width = columns > 0 ? columns : kColumns;
  size_t length = 0;
  int used = 0;
  lineCount_ = 1;
  for (const std::string_view word : words) {
    const int wordWidth = CellWidth(word);
    // At width 20, "Bitte das Fenster" takes 17 cells and "auf" would need 21, so it opens line
    // two. An overlong first word stays put, leaving no empty line before it.
    if (used > 0 && used + 1 + wordWidth > width && lineCount_ < kMaxLines) {
      starts_[static_cast<size_t>(lineCount_++)] = length;
      used = 0;
    } else if (used > 0) {
      text_[length++] = ' ';
      ++used;
    }
    const size_t n = std::min(word.size(), text_.size() - length);
    std::copy_n(word.data(), n, text_.data() + length);
    length += n;
    used += wordWidth;
  }
  // The end of the last line; as lineCount_ stops at kMaxLines, this index stays inside starts_.
  starts_[static_cast<size_t>(lineCount_)] = length;
}

std::string_view SizeNotice::Line(int index) const {
  const size_t begin = starts_[static_cast<size_t>(index)];
  return {text_.data() + begin, starts_[static_cast<size_t>(index) + 1] - begin};
}

}  // namespace kb
