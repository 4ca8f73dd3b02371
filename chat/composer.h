#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chat/played_screens.h"
#include "console/colours.h"
#include "console/console.h"
#include "template/record.h"

namespace kb {

// How many lines of sample chat text a window shows at most.
inline constexpr int kSampleTextLines = 4;

// The sample user name of window w (1-10), in CP437: a different name per window.
std::string SampleUserName(int w);

// Line `line` (0-based) of the sample chat text of window w, in CP437.
std::string SampleChatLine(int w, int line);

// The column where a bracketed name of the given length starts, kept inside columns 1-80.
int ClampedNameColumn(const WindowLayout& entry, int length);

// A rectangle of the record held inside rows 1-23 and columns 1-80, as the situation is drawn.
Rect OnLayoutArea(Rect rect);

// The cells a bracketed name of the given length takes in the window's name row, as the situation
// shows it (one cell at least).
Rect DrawnNameRect(const WindowLayout& entry, int length);

// Draws the windows, name fields and status line of situation s over the screen's cells.
void DrawSituationLayout(Console& console, const TemplateRecord& record, int s);

// Draws chat situations of one template: its ANSI screen with the layout over it. Each screen is
// played once, the first time its situation is drawn, and drawn from its kept cells after that.
class SituationComposer {
 public:
  SituationComposer(Console& console, const TemplateRecord& record, std::string name);

  // Draws situation s (1-10) anew; false when its screen NAME.s is missing (a note shows that).
  bool Compose(int s);

 private:
  bool DrawScreen(int s);

  Console& console_;
  const TemplateRecord& record_;
  PlayedScreens screens_;
};

}  // namespace kb
