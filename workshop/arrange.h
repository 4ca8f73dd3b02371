#pragma once

#include <string>
#include <vector>

#include "chat/played_screens.h"
#include "console/screen.h"
#include "template/record.h"

namespace kb {

// A frame drawn with box-drawing characters: the rows and columns of its own edges (1-based).
struct Frame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  int nameStart = 0;  // the widest gap in the top edge (between such as ╡ and ╞), 0 for none
  int nameEnd = 0;
  bool operator==(const Frame&) const = default;
};

// Every closed frame on the screen (single, double or mixed lines, corners joined by their
// edges, a gap for a caption allowed in the top and bottom edge between such as ╡ and ╞), the
// smallest one from each top left corner, in reading order (top row, then left).
std::vector<Frame> FindFrames(const Screen& screen);

// The frames a window can fill, in reading order: inside at least 3 rows by 10 columns and
// within the layout rows, none holding another such frame, none overlapping one before it.
std::vector<Frame> FramesForWindows(const Screen& screen);

// A situation laid out anew, and how many of its windows went into frames or were tiled.
struct Arrangement {
  TemplateRecord record;
  int framed = 0;
  int tiled = 0;
};

// Situation s's windows put into the screen's frames in reading order (the name field in the
// top edge's widest caption gap, or two columns in from its corners), the rest tiled in the
// rows no frame uses, each with its name field on the row above; colours and alignment stay.
// Without a screen (nullptr) every window is tiled.
Arrangement Arrange(const TemplateRecord& record, int s, const Screen* screen);

// Arrange with situation s's screen as played (none when NAME.s is missing).
Arrangement ArrangeOnScreen(const TemplateRecord& record, int s, PlayedScreens& screens);

// What row 25 says after arranging situation s (CP437).
std::string ArrangedMessage(const Arrangement& arranged, int s);

}  // namespace kb
