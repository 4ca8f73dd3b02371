#include "workshop/view.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "base/cp437.h"
#include "chat/composer.h"
#include "widgets/colours.h"
#include "widgets/painter.h"
#include "workshop/edits.h"

namespace kb {
namespace {

constexpr int kWorkshopRow = kRows;

// The cells the sample name of window w takes in its row, as the composer puts it there.
Rect SampleNameRect(const TemplateRecord& record, const WindowLayout& entry, int w) {
  return DrawnNameRect(entry, static_cast<int>(BracketedName(record, SampleUserName(w)).size()));
}

// True for a cell of the window's name field or of the sample name drawn for it.
bool OnNameField(const TemplateRecord& record, int w, const WindowLayout& entry, Position at) {
  return OnLayoutArea(NameFieldRect(entry)).Contains(at) ||
         SampleNameRect(record, entry, w).Contains(at);
}

// The part of a name field under a cell of it or of its sample name: its last cell is the end,
// its first cell the start (a field of one cell has only the end), any other cell the inside.
WindowPart NameFieldPart(const WindowLayout& entry, Position at) {
  const Rect field = OnLayoutArea(NameFieldRect(entry));
  if (!field.Contains(at)) return WindowPart::kNameField;
  if (at.column == field.right) return WindowPart::kNameEnd;
  if (at.column == field.left) return WindowPart::kNameStart;
  return WindowPart::kNameField;
}

// The record with situation s's windows' corners put in order, so that a window stored the
// wrong way round is drawn as the rectangle its corners span.
TemplateRecord WithCornersInOrder(const TemplateRecord& record, int s) {
  TemplateRecord ordered = record;
  for (int w = 1; w <= s; ++w) {
    WindowLayout& e = WindowEntry(ordered, s, w);
    if (e.Right < e.Left) std::swap(e.Left, e.Right);
    if (e.Bottom < e.Top) std::swap(e.Top, e.Bottom);
  }
  return ordered;
}

// A part of the workshop line in its own attribute.
struct Segment {
  std::string text;
  uint8_t attribute = kWorkshopLineAttribute;
};

// The workshop line's parts after a blank, one blank between them, each in its attribute.
ColouredRow Joined(const std::vector<Segment>& parts) {
  ColouredRow row{" ", std::string(1, static_cast<char>(kWorkshopLineAttribute))};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      row.text += ' ';
      row.attributes += static_cast<char>(kWorkshopLineAttribute);
    }
    row.text += parts[i].text;
    row.attributes += std::string(parts[i].text.size(), static_cast<char>(parts[i].attribute));
  }
  return row;
}

}  // namespace

Hit HitTest(const TemplateRecord& record, int s, Position at) {
  const std::vector<Hit> hits = HitsAt(record, s, at);
  return hits.empty() ? Hit{} : hits.front();
}

std::vector<Hit> HitsAt(const TemplateRecord& record, int s, Position at) {
  std::vector<Hit> hits;
  if (s < 1 || s > 10 || at.row < 1 || at.row > kLastLayoutRow || at.column < 1 ||
      at.column > kColumns)
    return hits;
  auto add = [&hits](Hit hit) {
    if (std::none_of(hits.begin(), hits.end(),
                     [&](const Hit& h) { return h.window == hit.window; }))
      hits.push_back(hit);
  };
  for (int w = s; w >= 1; --w) {
    const WindowLayout& e = WindowEntry(record, s, w);
    if (OnNameField(record, w, e, at)) add({w, NameFieldPart(e, at)});
  }
  for (int w = s; w >= 1; --w) {
    const Rect rect = OnLayoutArea(WindowRect(WindowEntry(record, s, w)));
    if (!rect.Contains(at)) continue;
    const bool corner = at.row == rect.bottom && at.column == rect.right;
    add({w, corner ? WindowPart::kCorner : WindowPart::kInside});
  }
  return hits;
}

ColouredRow WorkshopLine(const TemplateRecord& record, const ViewState& state, ScreenFit screen,
                         const std::string& name) {
  const int s = state.situation;
  const int w = state.window;
  const WindowLayout& e = WindowEntry(record, s, w);
  auto number = [](int value) { return std::to_string(value); };
  const std::string corners = "(" + number(e.Left) + "," + number(e.Top) + ")-(" + number(e.Right) +
                              "," + number(e.Bottom) + ")";
  const std::string mode = state.mode == ArrowMode::kMove     ? "Schieben"
                           : state.mode == ArrowMode::kResize ? Cp437FromUtf8("Größe")
                                                              : "Namensfeld";
  const std::string screenHint =
      screen == ScreenFit::kFits
          ? ""
          : ScreenFileName(name, s) +
                (screen == ScreenFit::kMissing ? " fehlt" : Cp437FromUtf8(" zu lang"));
  std::vector<Segment> count;
  if (state.errors > 0) count.push_back({number(state.errors) + " Fehler", kErrorAttribute});
  if (state.hints > 0)
    count.push_back(
        {number(state.hints) + (state.hints == 1 ? " Hinweis" : " Hinweise"), kHintAttribute});
  if (!count.empty()) count.back().text += " (P)";
  // One form of the line: the labels long or short, with or without "F1 Hilfe" and screen hint.
  auto form = [&](bool longLabels, bool help, bool hint) {
    std::vector<Segment> line = {
        {(longLabels ? "Situation " : "Sit. ") + number(s) + "/" + number(record.MaxUsers)},
        {(longLabels ? "Fenster " : "Fen. ") + number(w) + "/" + number(s)},
        {corners},
        {(longLabels ? "Name Z" : "Z") + number(e.NameRow) + " " + number(e.NameStart) + "-" +
         number(e.NameEnd)},
        {mode}};
    if (state.modified) line.push_back({"*"});
    line.insert(line.end(), count.begin(), count.end());
    if (!screenHint.empty() && hint) line.push_back({screenHint});
    if (screenHint.empty() && help) line.push_back({std::string(kHelpLabel)});
    return line;
  };
  ColouredRow row;
  for (const auto& [longLabels, help, hint] : {std::tuple{true, true, true},
                                               {true, false, true},
                                               {false, false, true},
                                               {false, false, false}}) {
    row = Joined(form(longLabels, help, hint));
    if (row.text.size() > static_cast<size_t>(kColumns)) continue;
    // "F1 Hilfe" is the last part when it is shown.
    if (screenHint.empty() && help)
      row.helpColumn = static_cast<int>(row.text.size() - kHelpLabel.size()) + 1;
    break;
  }
  row.text.resize(std::min(row.text.size(), static_cast<size_t>(kColumns)));
  row.attributes.resize(kColumns, static_cast<char>(kWorkshopLineAttribute));
  return row;
}

std::string FittedToRow(const std::string& message, size_t width) {
  static constexpr std::string_view kCut = "...";
  if (message.size() <= width) return message;
  const size_t colon = message.rfind(": ");
  const std::string cause = colon == std::string::npos ? "" : message.substr(colon);
  // Without a cause, or with one that alone fills the row, the end is what is cut.
  if (cause.empty() || cause.size() + kCut.size() >= width)
    return message.substr(0, width - kCut.size()) + std::string(kCut);
  return message.substr(0, width - kCut.size() - cause.size()) + std::string(kCut) + cause;
}

WorkshopView::WorkshopView(Console& console, std::string name)
    : console_(console), name_(name), screens_(console, std::move(name)) {}

ScreenFit WorkshopView::Screen(int s) {
  return screens_.Fit(s);
}

void WorkshopView::Compose(const TemplateRecord& record, int s) {
  // A screen too long for the chat is not shown: the windows stand on a cleared screen.
  if (Screen(s) == ScreenFit::kTooTall)
    Painter(console_).Fill({1, 1, kRows, kColumns}, colours::kNormal);
  else
    screens_.PutCells(s);
  DrawSituationLayout(console_, WithCornersInOrder(record, s), s);
}

void WorkshopView::Draw(const TemplateRecord& record, const ViewState& state) {
  const int s = state.situation;
  Compose(record, s);
  Mark(record, s, state.window,
       state.errors > 0  ? Border::kError
       : state.hints > 0 ? Border::kHint
                         : Border::kTurned,
       {});
  if (!state.message.empty()) {
    const uint8_t attribute = state.messageKind == MessageKind::kError  ? kErrorAttribute
                              : state.messageKind == MessageKind::kHint ? kHintAttribute
                                                                        : kInfoAttribute;
    DrawLine(" " + FittedToRow(state.message, kColumns - 1), attribute);
    helpColumn_ = 0;
  } else {
    const ColouredRow row = WorkshopLine(record, state, Screen(s), name_);
    helpColumn_ = row.helpColumn;
    DrawLine(row.text, kWorkshopLineAttribute);
    Painter painter(console_);
    for (size_t i = 0; i < row.text.size(); ++i)
      painter.Put({kWorkshopRow, static_cast<int>(i) + 1}, static_cast<uint8_t>(row.text[i]),
                  static_cast<uint8_t>(row.attributes[i]));
  }
  const Rect rect = OnLayoutArea(WindowRect(WindowEntry(record, s, state.window)));
  console_.MoveCursor(static_cast<uint8_t>(rect.left), static_cast<uint8_t>(rect.top));
}

void WorkshopView::DrawPlain(const TemplateRecord& record, int s) {
  Compose(record, s);
  DrawLine("", colours::kNormal);
  helpColumn_ = 0;
}

bool WorkshopView::OnHelpLabel(Position at) const {
  return helpColumn_ > 0 && at.row == kWorkshopRow && at.column >= helpColumn_ &&
         at.column < helpColumn_ + static_cast<int>(kHelpLabel.size());
}

void WorkshopView::DrawEditing(const TemplateRecord& record, int s, int w, MarkedParts parts) {
  Compose(record, s);
  Mark(record, s, w, Border::kTurned, parts);
}

// Marks window w: the parts asked for with their colours turned over, its border in the colour of
// a Fehler or a Hinweis about the window when one is given.
void WorkshopView::Mark(const TemplateRecord& record, int s, int w, Border border,
                        MarkedParts parts) {
  enum class Marking : uint8_t { kNone, kTurned, kError, kHint };
  const Marking frame = border == Border::kError  ? Marking::kError
                        : border == Border::kHint ? Marking::kHint
                                                  : Marking::kTurned;
  std::array<Marking, kLastLayoutRow * kColumns> marked{};
  auto mark = [&](const Rect& cells, Marking how, bool edgeOnly = false) {
    for (int row = cells.top; row <= cells.bottom; ++row)
      for (int column = cells.left; column <= cells.right; ++column)
        if (!edgeOnly || row == cells.top || row == cells.bottom || column == cells.left ||
            column == cells.right)
          marked[static_cast<size_t>((row - 1) * kColumns + column - 1)] = how;
  };
  const WindowLayout& e = WindowEntry(record, s, w);
  if (parts.frame) mark(OnLayoutArea(WindowRect(e)), frame, true);
  if (parts.nameField) mark(OnLayoutArea(NameFieldRect(e)), Marking::kTurned);
  mark(SampleNameRect(record, e, w), parts.sampleName ? Marking::kTurned : Marking::kNone);
  Painter painter(console_);
  for (int row = 1; row <= kLastLayoutRow; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const Marking how = marked[static_cast<size_t>((row - 1) * kColumns + column - 1)];
      if (how == Marking::kNone) continue;
      const uint8_t attribute = how == Marking::kError ? kErrorAttribute
                                : how == Marking::kHint
                                    ? kHintAttribute
                                    : colours::Marked(console_.AttributeAt(column, row));
      painter.Put({row, column}, console_.CharAt(column, row), attribute);
    }
}

// Fills row 25 with the text (cut at column 80) in one attribute.
void WorkshopView::DrawLine(const std::string& text, uint8_t attribute) {
  Painter(console_).PaintRow(kWorkshopRow, text, attribute);
}

}  // namespace kb
