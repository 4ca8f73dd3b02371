#include "workshop/arrange.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kb {
namespace {

// The directions a box-drawing character joins.
constexpr uint8_t kUp = 1;
constexpr uint8_t kDown = 2;
constexpr uint8_t kLeft = 4;
constexpr uint8_t kRight = 8;

// The inside a window needs at least to fill a frame.
constexpr int kMinInsideRows = 3;
constexpr int kMinInsideColumns = 10;

// The directions each CP437 box-drawing byte (0xB3 to 0xDA) joins; other bytes join none.
uint8_t Joins(uint8_t glyph) {
  constexpr uint8_t U = kUp, D = kDown, L = kLeft, R = kRight;
  static constexpr std::array<uint8_t, 0xDA - 0xB3 + 1> kTable = {
      U | D,          // B3 │
      U | D | L,      // B4 ┤
      U | D | L,      // B5 ╡
      U | D | L,      // B6 ╢
      D | L,          // B7 ╖
      D | L,          // B8 ╕
      U | D | L,      // B9 ╣
      U | D,          // BA ║
      D | L,          // BB ╗
      U | L,          // BC ╝
      U | L,          // BD ╜
      U | L,          // BE ╛
      D | L,          // BF ┐
      U | R,          // C0 └
      U | L | R,      // C1 ┴
      D | L | R,      // C2 ┬
      U | D | R,      // C3 ├
      L | R,          // C4 ─
      U | D | L | R,  // C5 ┼
      U | D | R,      // C6 ╞
      U | D | R,      // C7 ╟
      U | R,          // C8 ╚
      D | R,          // C9 ╔
      U | L | R,      // CA ╩
      D | L | R,      // CB ╦
      U | D | R,      // CC ╠
      L | R,          // CD ═
      U | D | L | R,  // CE ╬
      U | L | R,      // CF ╧
      U | L | R,      // D0 ╨
      D | L | R,      // D1 ╤
      D | L | R,      // D2 ╥
      U | R,          // D3 ╙
      U | R,          // D4 ╘
      D | R,          // D5 ╒
      D | R,          // D6 ╓
      U | D | L | R,  // D7 ╫
      U | D | L | R,  // D8 ╪
      U | L,          // D9 ┘
      D | R,          // DA ┌
  };
  return glyph >= 0xB3 && glyph <= 0xDA ? kTable[glyph - 0xB3] : 0;
}

// Whether the cell joins every one of the directions.
bool JoinsAll(const Screen& screen, int row, int column, uint8_t directions) {
  return (Joins(screen.At(row, column).Glyph()) & directions) == directions;
}

// Where a caption gap in a horizontal line ends: the cell after a line end (such as ╡) at
// column is the first of the gap, and the next box-drawing cell must begin the line anew (such
// as ╞); 0 when it does not.
int CaptionEnd(const Screen& screen, int row, int column) {
  if (!JoinsAll(screen, row, column, kUp | kDown)) return 0;
  for (int c = column + 1; c <= kColumns; ++c) {
    const uint8_t joins = Joins(screen.At(row, c).Glyph());
    if (joins == 0) continue;
    return c > column + 1 && (joins & (kUp | kDown | kRight)) == (kUp | kDown | kRight) &&
                   (joins & kLeft) == 0
               ? c
               : 0;
  }
  return 0;
}

// Whether a horizontal line joins the cells after from up to to (caption gaps allowed).
bool HorizontalLine(const Screen& screen, int row, int from, int to) {
  for (int c = from + 1; c < to; ++c) {
    if (JoinsAll(screen, row, c, kLeft | kRight)) continue;
    if (!JoinsAll(screen, row, c, kLeft)) return false;
    c = CaptionEnd(screen, row, c);
    if (c == 0 || c >= to) return false;
  }
  return JoinsAll(screen, row, to, kLeft);
}

// Whether the frame's bottom edge and right edge are drawn (top and left edges are known).
bool BottomAndRightClosed(const Screen& screen, const Frame& f) {
  if (!JoinsAll(screen, f.bottom, f.right, kUp | kLeft)) return false;
  if (!HorizontalLine(screen, f.bottom, f.left, f.right)) return false;
  for (int r = f.top + 1; r < f.bottom; ++r)
    if (!JoinsAll(screen, r, f.right, kUp | kDown)) return false;
  return true;
}

// The smallest closed frame whose top left corner is at the cell, if there is one, with the
// widest caption gap of its top edge (the first of equal ones).
std::optional<Frame> FrameFrom(const Screen& screen, int top, int left) {
  if (!JoinsAll(screen, top, left, kDown | kRight)) return std::nullopt;
  int gapStart = 0;
  int gapEnd = 0;
  for (int right = left + 1; right <= kColumns && JoinsAll(screen, top, right, kLeft); ++right) {
    if (JoinsAll(screen, top, right, kDown)) {
      for (int bottom = top + 1; bottom <= kRows && JoinsAll(screen, bottom, left, kUp); ++bottom) {
        const Frame frame{top, left, bottom, right, gapStart, gapEnd};
        if (JoinsAll(screen, bottom, left, kRight) && BottomAndRightClosed(screen, frame))
          return frame;
        if (!JoinsAll(screen, bottom, left, kDown)) break;
      }
    }
    if (JoinsAll(screen, top, right, kRight)) continue;
    const int end = CaptionEnd(screen, top, right);
    if (end == 0) break;
    if (gapStart == 0 || end - 1 - right > gapEnd - gapStart + 1) {
      gapStart = right + 1;
      gapEnd = end - 1;
    }
    right = end;
  }
  return std::nullopt;
}

// Whether a frame's inside is big enough for a window and lies within the layout rows.
bool Usable(const Frame& f) {
  return f.bottom - f.top - 1 >= kMinInsideRows && f.right - f.left - 1 >= kMinInsideColumns &&
         f.bottom - 1 <= kLastLayoutRow;
}

// Whether the inner frame lies wholly inside the outer frame's inside.
bool Holds(const Frame& outer, const Frame& inner) {
  return inner.top > outer.top && inner.bottom < outer.bottom && inner.left > outer.left &&
         inner.right < outer.right;
}

// Whether the insides of two frames share a cell.
bool InsidesOverlap(const Frame& a, const Frame& b) {
  return a.top + 1 < b.bottom && b.top + 1 < a.bottom && a.left + 1 < b.right &&
         b.left + 1 < a.right;
}

// A window entry placed at the rectangle, its name field in the given columns of the given row;
// colours and alignment stay as they were.
WindowLayout Placed(WindowLayout entry, int top, int left, int bottom, int right, int nameRow,
                    int nameStart, int nameEnd) {
  entry.Top = static_cast<uint8_t>(top);
  entry.Left = static_cast<uint8_t>(left);
  entry.Bottom = static_cast<uint8_t>(bottom);
  entry.Right = static_cast<uint8_t>(right);
  entry.NameRow = static_cast<uint8_t>(nameRow);
  entry.NameStart = static_cast<uint8_t>(nameStart);
  entry.NameEnd = static_cast<uint8_t>(nameEnd);
  return entry;
}

// A run of rows (first to last) that holds name rows and windows.
struct Band {
  int first = 0;
  int last = 0;
  int Height() const { return last - first + 1; }
};

// The runs of at least two layout rows that no used frame covers; all the layout rows when
// there is none.
std::vector<Band> FreeBands(const std::vector<Frame>& frames) {
  std::array<bool, kLastLayoutRow + 1> used{};
  for (const Frame& f : frames)
    for (int r = f.top; r <= f.bottom; ++r)
      if (r >= 1 && r <= kLastLayoutRow) used[static_cast<size_t>(r)] = true;
  std::vector<Band> bands;
  for (int r = 1; r <= kLastLayoutRow; ++r) {
    if (used[static_cast<size_t>(r)]) continue;
    if (!bands.empty() && bands.back().last == r - 1)
      bands.back().last = r;
    else
      bands.push_back({r, r});
  }
  std::erase_if(bands, [](const Band& b) { return b.Height() < 2; });
  if (bands.empty()) bands.push_back({1, kLastLayoutRow});
  return bands;
}

// The strips (a name row and at least one window row each, at least four rows where room
// allows) that hold count windows at most four to a strip, tallest bands split first.
std::vector<Band> Strips(const std::vector<Band>& bands, int count) {
  constexpr int kPerStrip = 4;
  constexpr int kStripRows = 4;
  std::vector<int> room;
  int total = 0;
  for (const Band& b : bands) {
    room.push_back(std::max(1, b.Height() / kStripRows));
    total += room.back();
  }
  const int wanted = std::clamp((count + kPerStrip - 1) / kPerStrip, 1, total);
  std::vector<int> given(bands.size(), 0);
  for (int n = 0; n < wanted; ++n) {
    size_t best = bands.size();
    for (size_t i = 0; i < bands.size(); ++i) {
      if (given[i] >= room[i]) continue;
      // the band whose strips would stay tallest takes the next one
      if (best == bands.size() ||
          bands[i].Height() * (given[best] + 1) > bands[best].Height() * (given[i] + 1))
        best = i;
    }
    ++given[best];
  }
  std::vector<Band> strips;
  for (size_t i = 0; i < bands.size(); ++i) {
    const int height = bands[i].Height();
    int row = bands[i].first;
    for (int k = 0; k < given[i]; ++k) {
      const int rows = height / given[i] + (k < height % given[i] ? 1 : 0);
      strips.push_back({row, row + rows - 1});
      row += rows;
    }
  }
  return strips;
}

}  // namespace

std::vector<Frame> FindFrames(const Screen& screen) {
  std::vector<Frame> frames;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c)
      if (const std::optional<Frame> frame = FrameFrom(screen, r, c)) frames.push_back(*frame);
  return frames;
}

std::vector<Frame> FramesForWindows(const Screen& screen) {
  std::vector<Frame> usable = FindFrames(screen);
  std::erase_if(usable, [](const Frame& f) { return !Usable(f); });
  std::vector<Frame> chosen;
  for (const Frame& f : usable) {
    const bool holdsOne = std::any_of(usable.begin(), usable.end(),
                                      [&f](const Frame& inner) { return Holds(f, inner); });
    const bool overlaps = std::any_of(chosen.begin(), chosen.end(),
                                      [&f](const Frame& c) { return InsidesOverlap(f, c); });
    if (!holdsOne && !overlaps) chosen.push_back(f);
  }
  return chosen;
}

Arrangement Arrange(const TemplateRecord& record, int s, const Screen* screen) {
  Arrangement result{record, 0, 0};
  if (s < 1 || s > kSituations) return result;
  std::vector<Frame> frames = screen ? FramesForWindows(*screen) : std::vector<Frame>{};
  if (static_cast<int>(frames.size()) > s) frames.resize(static_cast<size_t>(s));
  int w = 1;
  for (const Frame& f : frames) {
    WindowLayout& entry = WindowEntry(result.record, s, w++);
    const bool caption = f.nameStart != 0;
    entry = Placed(entry, f.top + 1, f.left + 1, f.bottom - 1, f.right - 1, f.top,
                   caption ? f.nameStart : f.left + 2, caption ? f.nameEnd : f.right - 2);
  }
  result.framed = static_cast<int>(frames.size());
  result.tiled = s - result.framed;
  if (result.tiled == 0) return result;
  const std::vector<Band> strips = Strips(FreeBands(frames), result.tiled);
  const int stripCount = static_cast<int>(strips.size());
  for (int k = 0; k < stripCount; ++k) {
    const int inStrip = result.tiled / stripCount + (k < result.tiled % stripCount ? 1 : 0);
    int column = 1;
    for (int i = 0; i < inStrip; ++i) {
      const int width = kColumns / inStrip + (i < kColumns % inStrip ? 1 : 0);
      const Band& strip = strips[static_cast<size_t>(k)];
      WindowLayout& entry = WindowEntry(result.record, s, w++);
      const int right = column + width - 1;
      entry = Placed(entry, strip.first + 1, column, strip.last, right, strip.first, column, right);
      column += width;
    }
  }
  return result;
}

Arrangement ArrangeOnScreen(const TemplateRecord& record, int s, PlayedScreens& screens) {
  const PlayedScreen& played = screens.Played(s);
  return Arrange(record, s, played.fit == ScreenFit::kMissing ? nullptr : &played.cells);
}

std::string ArrangedMessage(const Arrangement& arranged, int s) {
  return "Situation " + std::to_string(s) + " angeordnet: " + std::to_string(arranged.framed) +
         " Fenster in Rahmen, " + std::to_string(arranged.tiled) + " verteilt";
}

}  // namespace kb
