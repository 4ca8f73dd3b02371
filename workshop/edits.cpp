#include "workshop/edits.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

namespace kb {
namespace {

// The shifts along one axis that keep every coordinate of the moved parts inside 1..last. A
// coordinate of a broken template that already lies outside may only come nearer, so an edit
// never makes a template worse and never wraps a byte.
struct ShiftRange {
  int lowest = INT_MIN;
  int highest = INT_MAX;

  // Narrows the range to the shifts that coordinate x allows.
  void Allow(int x, int last) {
    lowest = std::max(lowest, std::min(0, 1 - x));
    highest = std::min(highest, std::max(0, last - x));
  }
  // The largest part of the wanted shift that the range allows (0 is always allowed).
  int Clamp(int wanted) const { return std::clamp(wanted, lowest, highest); }
};

// The shifts that keep all the given coordinates inside 1..last.
ShiftRange RangeFor(std::initializer_list<uint8_t> coordinates, int last) {
  ShiftRange range;
  for (const uint8_t x : coordinates) range.Allow(x, last);
  return range;
}

// Moves a coordinate by a shift its range allowed.
void Shift(uint8_t& coordinate, int by) {
  coordinate = static_cast<uint8_t>(coordinate + by);
}

// A coordinate moved by up to `by` within lowest..highest; one already outside may only come
// nearer.
uint8_t Moved(uint8_t x, int by, int lowest, int highest) {
  return static_cast<uint8_t>(
      std::clamp(x + by, std::min<int>(x, lowest), std::max<int>(x, highest)));
}

// The far end of a span moved by up to `by`: at least `first` (1 cell) and at most `last`; an end
// already outside may only come nearer.
uint8_t MovedEnd(uint8_t end, int by, int first, int last) {
  return Moved(end, by, std::max(first, 1), last);
}

// True when situation s has a window w.
bool HasWindow(int s, int w) {
  return s >= 1 && s <= 10 && w >= 1 && w <= s;
}

}  // namespace

Rect WindowRect(const WindowLayout& e) {
  return {std::min(e.Top, e.Bottom), std::min(e.Left, e.Right), std::max(e.Top, e.Bottom),
          std::max(e.Left, e.Right)};
}

Rect NameFieldRect(const WindowLayout& e) {
  return {e.NameRow, std::min(e.NameStart, e.NameEnd), e.NameRow, std::max(e.NameStart, e.NameEnd)};
}

TemplateRecord MoveWindow(const TemplateRecord& record, int s, int w, int rows, int columns) {
  if (!HasWindow(s, w)) return record;
  TemplateRecord changed = record;
  WindowLayout& e = WindowEntry(changed, s, w);
  const int down = RangeFor({e.Top, e.Bottom, e.NameRow}, kLastLayoutRow).Clamp(rows);
  const int right = RangeFor({e.Left, e.Right, e.NameStart, e.NameEnd}, kColumns).Clamp(columns);
  for (uint8_t* row : {&e.Top, &e.Bottom, &e.NameRow}) Shift(*row, down);
  for (uint8_t* column : {&e.Left, &e.Right, &e.NameStart, &e.NameEnd}) Shift(*column, right);
  return changed;
}

TemplateRecord ResizeWindow(const TemplateRecord& record, int s, int w, int rows, int columns) {
  if (!HasWindow(s, w)) return record;
  TemplateRecord changed = record;
  WindowLayout& e = WindowEntry(changed, s, w);
  // The bytes that hold the bottom and right of the spanned rectangle, whichever they are.
  uint8_t& bottom = e.Bottom >= e.Top ? e.Bottom : e.Top;
  uint8_t& right = e.Right >= e.Left ? e.Right : e.Left;
  const Rect span = WindowRect(e);
  bottom = MovedEnd(bottom, rows, span.top, kLastLayoutRow);
  right = MovedEnd(right, columns, span.left, kColumns);
  return changed;
}

TemplateRecord MoveNameField(const TemplateRecord& record, int s, int w, int rows, int columns) {
  if (!HasWindow(s, w)) return record;
  TemplateRecord changed = record;
  WindowLayout& e = WindowEntry(changed, s, w);
  Shift(e.NameRow, RangeFor({e.NameRow}, kLastLayoutRow).Clamp(rows));
  const int right = RangeFor({e.NameStart, e.NameEnd}, kColumns).Clamp(columns);
  Shift(e.NameStart, right);
  Shift(e.NameEnd, right);
  return changed;
}

TemplateRecord MoveNameStart(const TemplateRecord& record, int s, int w, int columns) {
  if (!HasWindow(s, w)) return record;
  TemplateRecord changed = record;
  WindowLayout& e = WindowEntry(changed, s, w);
  uint8_t& start = e.NameStart <= e.NameEnd ? e.NameStart : e.NameEnd;
  start = Moved(start, columns, 1, std::min<int>(NameFieldRect(e).right, kColumns));
  return changed;
}

TemplateRecord MoveNameEnd(const TemplateRecord& record, int s, int w, int columns) {
  if (!HasWindow(s, w)) return record;
  TemplateRecord changed = record;
  WindowLayout& e = WindowEntry(changed, s, w);
  uint8_t& end = e.NameEnd >= e.NameStart ? e.NameEnd : e.NameStart;
  end = MovedEnd(end, columns, NameFieldRect(e).left, kColumns);
  return changed;
}

TemplateRecord CopyPreviousSituation(const TemplateRecord& record, int s) {
  if (s < 2 || s > 10) return record;
  TemplateRecord changed = record;
  for (int w = 1; w < s; ++w) WindowEntry(changed, s, w) = WindowEntry(record, s - 1, w);
  return changed;
}

TemplateRecord ReplaceWindow(const TemplateRecord& record, int s, int w,
                             const WindowLayout& entry) {
  if (!HasWindow(s, w)) return record;
  TemplateRecord changed = record;
  WindowEntry(changed, s, w) = entry;
  return changed;
}

}  // namespace kb
