// Counts the bytes ncursesw writes for a sequence of 80x25 screens read from standard input, as
// update_cost.py captured them from the real program: per screen 4000 bytes
// (glyph and DOS attribute of each cell, row by row) and 2 bytes (cursor row and column). Prints
// one line per screen: the bytes of its refresh. With a file name as argument, everything ncurses
// wrote is saved there (to replay it and see that it shows the screens).
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ncurses_count.h"

// Reads the screens, draws them with ncurses and prints each refresh's bytes.
int main(int argc, char** argv) {
  std::vector<kb::Screen> screens;
  std::vector<kb::Position> cursors;
  unsigned char record[kb::kScreenCells * 2 + 2];
  while (std::fread(record, 1, sizeof record, stdin) == sizeof record) {
    kb::Screen& screen = screens.emplace_back();
    for (int k = 0; k < kb::kScreenCells; ++k)
      screen.At(k / kb::kColumns + 1, k % kb::kColumns + 1) =
          kb::Cell(record[2 * k], record[2 * k + 1]);
    cursors.push_back({record[2 * kb::kScreenCells], record[2 * kb::kScreenCells + 1]});
  }
  std::vector<kb::ScreenView> views;
  for (size_t k = 0; k < screens.size(); ++k) views.push_back({screens[k], cursors[k]});
  std::string recording;
  for (const size_t bytes :
       kb::NcursesRefreshBytes(views, argc > 1 ? argv[1] : "xterm-256color", &recording))
    std::printf("%zu\n", bytes);
  if (argc > 2) {
    FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr) return 1;
    std::fwrite(recording.data(), 1, recording.size(), file);
    std::fclose(file);
  }
  return 0;
}
