#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/playback.h"
#include "chat/played_screens.h"
#include "console/console.h"
#include "console/snapshot.h"
#include "template/record.h"
#include "widgets/colours.h"

namespace kb {

// What the arrow keys do to the selected window: move it with its name field, move its
// bottom-right corner, or move its name field alone.
enum class ArrowMode { kMove, kResize, kNameField };

// The arrow mode G gives after the one given: Schieben, Größe, Namensfeld, Schieben ...
constexpr ArrowMode NextArrowMode(ArrowMode mode) {
  return mode == ArrowMode::kMove     ? ArrowMode::kResize
         : mode == ArrowMode::kResize ? ArrowMode::kNameField
                                      : ArrowMode::kMove;
}

// How a message in row 25 is coloured: a plain note, a "Hinweis", a "Fehler".
enum class MessageKind { kInfo, kHint, kError };

// Everything the workshop shows besides the record.
struct ViewState {
  int situation = 1;
  int window = 1;
  ArrowMode mode = ArrowMode::kMove;
  bool modified = false;
  std::string message;  // CP437; shown in row 25 instead of the workshop line when not empty
  MessageKind messageKind = MessageKind::kInfo;
  int errors = 0;  // the check's "Fehler" about the selected window
  int hints = 0;   // the check's "Hinweise" about the selected window
};

// The part of a window a screen cell belongs to: inside it, its bottom-right corner, the inside
// of its name field (or its sample name), the name field's first or last cell.
enum class WindowPart { kNone, kInside, kCorner, kNameField, kNameStart, kNameEnd };

// The window (0 for none) and part under a cell.
struct Hit {
  int window = 0;
  WindowPart part = WindowPart::kNone;
  friend bool operator==(const Hit&, const Hit&) = default;
};

// The attributes of row 25: the workshop line and the three kinds of message.
inline constexpr uint8_t kWorkshopLineAttribute = colours::kStatusRow;
inline constexpr uint8_t kInfoAttribute = colours::kDone;
inline constexpr uint8_t kHintAttribute = colours::kHint;
inline constexpr uint8_t kErrorAttribute = colours::kSelection;

// What lies under a cell in situation s as the chat draws it: the name fields lie over every
// window, and a window with a higher number over a lower one. The bottom-right cell of a window
// is its corner; the last cell of a name field is its end and, when the field is wider than one
// cell, its first cell its start.
Hit HitTest(const TemplateRecord& record, int s, Position at);
// Every window under a cell, the topmost first, each once with its topmost part there.
std::vector<Hit> HitsAt(const TemplateRecord& record, int s, Position at);

// What row 25 shows for help, and can be clicked.
inline constexpr std::string_view kHelpLabel = "F1 Hilfe";

// A row's text (CP437) and the attribute of each of its 80 cells; the column where kHelpLabel
// starts, 0 when it is not in the row.
struct ColouredRow {
  std::string text;
  std::string attributes;
  int helpColumn = 0;
};

// The workshop line of row 25: situation, window, its corners and name field, the arrows' mode,
// "*" while changed, the count of the window's findings (Fehler red, Hinweise brown, "(P)" after
// them), and "F1 Hilfe" or the hint about a screen that is not shown. When it does not fit,
// "F1 Hilfe" gives way first, then the labels shorten, then the screen hint goes; the place and
// the count stay.
ColouredRow WorkshopLine(const TemplateRecord& record, const ViewState& state, ScreenFit screen,
                         const std::string& name);

// A message (CP437) shortened to width cells: the cause after its last ": " stays whole and what
// stands before it (file and operation) is cut with "..."; as it is when it fits.
std::string FittedToRow(const std::string& message, size_t width);

// Which parts of the selected window a marking turns over: its frame, its name field's cells,
// the cells of its sample name (left in their own colours when not, even inside the field).
struct MarkedParts {
  bool frame = true;
  bool nameField = true;
  bool sampleName = true;
};

// Draws the situations of one template the way the chat shows them, with the selected window
// marked and the workshop's own row 25.
class WorkshopView {
 public:
  WorkshopView(Console& console, std::string name);

  // Whether NAME.s can be shown; played once per situation and kept.
  ScreenFit Screen(int s);
  // Draws situation state.situation of the record, marks the selected window (its frame red
  // while it has a Fehler, brown while it has a Hinweis), fills row 25.
  void Draw(const TemplateRecord& record, const ViewState& state);
  // Draws the situation alone, without marking and with row 25 blank (under a dialogue's steps).
  void DrawPlain(const TemplateRecord& record, int s);
  // Draws situation s with window w marked in the parts given and leaves row 25 as it is: what
  // the window's steps show under their own rows.
  void DrawEditing(const TemplateRecord& record, int s, int w, MarkedParts parts);
  // The template's screens as played, for the check.
  PlayedScreens& Screens() { return screens_; }
  // Whether the cell holds "F1 Hilfe" of row 25 as last drawn.
  bool OnHelpLabel(Position at) const;

 private:
  void Compose(const TemplateRecord& record, int s);
  // How the frame of a marked window is drawn: turned over, or in a finding's colour.
  enum class Border : uint8_t { kTurned, kError, kHint };
  void Mark(const TemplateRecord& record, int s, int w, Border border, MarkedParts parts);
  void DrawLine(const std::string& text, uint8_t attribute);

  Console& console_;
  std::string name_;
  PlayedScreens screens_;
  int helpColumn_ = 0;  // where row 25 as last drawn shows "F1 Hilfe"; 0 for nowhere
};

}  // namespace kb
