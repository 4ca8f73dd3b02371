#include "widgets/text_window.h"

#include <algorithm>
#include <string>
#include <variant>

#include "console/event.h"
#include "console/key.h"
#include "console/snapshot.h"
#include "widgets/colours.h"
#include "widgets/painter.h"

namespace kb {
namespace {

constexpr int kMostShownLines = 21;
constexpr int kMostTextWidth = kColumns - 4;
constexpr int kWheelStep = 3;           // lines per wheel notch
constexpr size_t kMostWrapIndent = 20;  // a longer label is no label: continuation lines go 2 in

// The CP437 arrows that mark lines beyond the window, above and below.
constexpr uint8_t kMoreAbove = 24;
constexpr uint8_t kMoreBelow = 25;

// The lines that fit inside a window's frame.
int ShownLines(const Rect& frame) {
  return frame.Height() - 2;
}

// The cells a line may use inside a window's frame: all but the frame and a blank either side.
int TextWidth(const Rect& frame) {
  return frame.Width() - 4;
}

// The frame that fits the title and lines, centred on the screen.
Rect FrameFor(std::string_view title, const std::vector<std::string>& lines) {
  size_t widest = title.size() + 2;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  const int width = std::clamp(static_cast<int>(widest), 1, kMostTextWidth) + 4;
  const int height = std::clamp(static_cast<int>(lines.size()), 1, kMostShownLines) + 2;
  const int left = (kColumns - width) / 2 + 1;
  const int top = (kRows - height) / 2 + 1;
  return {top, left, top + height - 1, left + width - 1};
}

// Draws the frame with the title in its top edge and marks where more lines lie above or below.
void DrawFrame(Console& console, const Rect& frame, std::string_view title, bool moreAbove,
               bool moreBelow) {
  DrawWindowFrame(console, frame, title);
  Painter painter(console);
  if (moreAbove) painter.Put({frame.top + 1, frame.right}, kMoreAbove, colours::kStatusRow);
  if (moreBelow) painter.Put({frame.bottom - 1, frame.right}, kMoreBelow, colours::kStatusRow);
}

// Draws the lines from `first` on inside the frame, line `highlight` (or none for -1) marked.
void DrawLines(Console& console, const Rect& frame, const std::vector<std::string>& lines,
               int first, int highlight) {
  Painter painter(console);
  for (int place = 0; place < ShownLines(frame); ++place) {
    const int index = first + place;
    const int row = frame.top + 1 + place;
    const std::string_view line =
        index < static_cast<int>(lines.size()) ? std::string_view(lines[index]) : "";
    const uint8_t attribute = index == highlight ? colours::kInstruction : colours::kStatusRow;
    painter.Fill({row, frame.left + 1, row, frame.right - 1}, attribute);
    painter.PutText({row, frame.left + 2}, line.substr(0, static_cast<size_t>(TextWidth(frame))),
                    attribute);
  }
}

// Draws the whole window and puts the cursor at the start of line `cursorLine`.
void DrawWindow(Console& console, const Rect& frame, std::string_view title,
                const std::vector<std::string>& lines, int first, int highlight, int cursorLine) {
  const int count = static_cast<int>(lines.size());
  DrawFrame(console, frame, title, first > 0, first + ShownLines(frame) < count);
  DrawLines(console, frame, lines, first, highlight);
  console.MoveCursor(static_cast<uint8_t>(frame.left + 2),
                     static_cast<uint8_t>(frame.top + 1 + cursorLine - first));
}

// The line a movement key leads to from `line`, held inside 0..last; page is a screenful.
int MovedLine(Key key, int line, int last, int page) {
  if (key.Is(Scan::kUp)) --line;
  if (key.Is(Scan::kDown)) ++line;
  if (key.Is(Scan::kPageUp)) line -= page;
  if (key.Is(Scan::kPageDown)) line += page;
  if (key.Is(Scan::kHome)) line = 0;
  if (key.Is(Scan::kEnd)) line = last;
  return std::clamp(line, 0, std::max(last, 0));
}

// The lines a wheel notch moves: up negative, down positive, 0 for any other mouse event.
int WheelLines(const MouseEvent& event) {
  if (event.kind == MouseEvent::Kind::kWheelUp) return -kWheelStep;
  if (event.kind == MouseEvent::Kind::kWheelDown) return kWheelStep;
  return 0;
}

// The index of the line a left press hit inside the window, or -1.
int PressedLine(const MouseEvent& event, const Rect& frame, int first, int count) {
  if (event.kind != MouseEvent::Kind::kPress || event.button != MouseEvent::Button::kLeft)
    return -1;
  if (event.at.column <= frame.left || event.at.column >= frame.right) return -1;
  if (event.at.row <= frame.top || event.at.row >= frame.bottom) return -1;
  const int index = first + event.at.row - frame.top - 1;
  return index < count ? index : -1;
}

// The first shown line that keeps `line` in view, moved as little as possible.
int FirstShown(int first, int line, int shown) {
  if (line < first) return line;
  if (line >= first + shown) return line - shown + 1;
  return first;
}

// Where the continuation lines of a wrapped line begin: under the text after a leading
// "Kind: " label, otherwise two cells in.
size_t ContinuationIndent(std::string_view line) {
  const size_t label = line.find(": ");
  return label != std::string_view::npos && label + 2 <= kMostWrapIndent ? label + 2 : 2;
}

// The lines with each one longer than the window's width broken at its last blank that fits
// (or cut where there is none), the continuation lines indented; nothing is lost.
std::vector<std::string> WrappedLines(const std::vector<std::string>& lines) {
  const size_t width = kMostTextWidth;
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) {
    std::string_view rest = line;
    const std::string indent(ContinuationIndent(line), ' ');
    std::string_view lead;
    while (lead.size() + rest.size() > width) {
      const size_t room = width - lead.size();
      size_t cut = rest.rfind(' ', room);
      if (cut == std::string_view::npos || cut == 0) cut = room;
      wrapped.push_back(std::string(lead) + std::string(rest.substr(0, cut)));
      rest.remove_prefix(cut);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      lead = indent;
    }
    wrapped.push_back(std::string(lead) + std::string(rest));
  }
  return wrapped;
}

}  // namespace

void DrawWindowFrame(Console& console, const Rect& edge, std::string_view title) {
  Painter painter(console);
  const uint8_t attribute = colours::kStatusRow;
  painter.Frame(edge, attribute, kDoubleFrame);
  if (title.empty()) return;
  const size_t room = static_cast<size_t>(std::max(edge.right - edge.left - 5, 0));
  const std::string shown = " " + std::string(title.substr(0, room)) + " ";
  painter.PutText({edge.top, edge.left + 2}, shown, attribute);
}

void ShowTextWindow(Console& console, std::string_view title,
                    const std::vector<std::string>& given) {
  ScreenSnapshot under;
  under.SaveScreen(console);
  const std::vector<std::string> lines = WrappedLines(given);
  const Rect frame = FrameFor(title, lines);
  const int lastFirst = std::max(static_cast<int>(lines.size()) - ShownLines(frame), 0);
  int first = 0;
  for (;;) {
    DrawWindow(console, frame, title, lines, first, -1, first);
    const Event event = console.WaitEvent();
    if (const MouseEvent* mouse = std::get_if<MouseEvent>(&event))
      first = std::clamp(first + WheelLines(*mouse), 0, lastFirst);
    const Key* key = std::get_if<Key>(&event);
    if (key == nullptr) continue;
    if (key->IsCharacter(kEscByte) || console.BreakAsked() || key->EndsLikeEnter()) break;
    // The movement keys move the first shown line.
    first = MovedLine(*key, first, lastFirst, ShownLines(frame));
  }
  under.RestoreScreen(console);
}

int ChooseFromList(Console& console, std::string_view title, const std::vector<std::string>& items,
                   int start) {
  if (items.empty()) return -1;
  ScreenSnapshot under;
  under.SaveScreen(console);
  const Rect frame = FrameFor(title, items);
  const int last = static_cast<int>(items.size()) - 1;
  int chosen = std::clamp(start, 0, last);
  int first = FirstShown(0, chosen, ShownLines(frame));
  int result = -1;
  for (;;) {
    DrawWindow(console, frame, title, items, first, chosen, chosen);
    const Event event = console.WaitEvent();
    if (const MouseEvent* mouse = std::get_if<MouseEvent>(&event)) {
      result = PressedLine(*mouse, frame, first, last + 1);
      if (result >= 0) break;
      chosen = std::clamp(chosen + WheelLines(*mouse) / kWheelStep, 0, last);
    } else if (const Key* key = std::get_if<Key>(&event)) {
      if (key->IsCharacter(kEscByte) || console.BreakAsked()) break;
      if (key->EndsLikeEnter()) {
        result = chosen;
        break;
      }
      chosen = MovedLine(*key, chosen, last, ShownLines(frame));
    }
    first = FirstShown(first, chosen, ShownLines(frame));
  }
  under.RestoreScreen(console);
  return result;
}

}  // namespace kb
