#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ansi/playback.h"
#include "console/console.h"
#include "console/screen.h"
#include "console/snapshot.h"
#include "template/record.h"
#include "widgets/colours.h"

namespace kb {

// One screen file as playing it on a cleared screen left the console: the visible cells, the
// cursor, the attribute, whether the screen is there and fits, and why it could not be played.
struct PlayedScreen {
  ScreenFit fit = ScreenFit::kMissing;
  ScreenAccess access = ScreenAccess::kMissing;
  Screen cells;
  Position cursor;
  uint8_t attribute = colours::kNormal;
  uint64_t bytesBehindEnd = 0;   // bytes behind the file's first byte 26 (Ctrl-Z)
  int rowsOfBytesBehindEnd = 0;  // rows they change against the screen played up to byte 26
};

// The screens NAME.1 ... NAME.10 of one template, each played once when it is first asked for,
// with a fresh renderer and behind a saved screen, and kept: one screen of cells each.
class PlayedScreens {
 public:
  PlayedScreens(Console& console, std::string name);

  // The template's NAME, as its screens' file names begin (CP437).
  const std::string& Name() const { return name_; }
  // Screen s (1-10), played now when it was not played before.
  const PlayedScreen& Played(int s);
  // Whether NAME.s is there and leaves rows 24 and 25 free.
  ScreenFit Fit(int s) { return Played(s).fit; }
  // Whether NAME.s could be read, and if not, why.
  ScreenAccess Access(int s) { return Played(s).access; }
  // Puts screen s's cells on the console, leaving cursor and attribute as they are.
  void PutCells(int s);
  // Puts screen s on the console as playing it leaves it: cells, cursor and attribute (a cursor
  // in column 81 is not put back); a missing screen shows as a cleared one.
  void Show(int s);

 private:
  Console& console_;
  std::string name_;
  ScreenSnapshot snapshot_;
  std::unique_ptr<ReadBuffer> buffer_;
  CellMemory memory_;  // PutCells' copy of the console's cells
  std::array<std::unique_ptr<PlayedScreen>, kSituations> screens_;  // empty until played
};

}  // namespace kb
