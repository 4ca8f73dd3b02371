#include "workshop/workshop.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/cp437.h"
#include "chat/check.h"
#include "chat/situation_key.h"
#include "console/event.h"
#include "console/screen.h"
#include "widgets/menu_bar.h"
#include "widgets/text_window.h"
#include "widgets/window_steps.h"
#include "workshop/edits.h"
#include "workshop/settings_form.h"

namespace kb {
namespace {

// The control keys the workshop reads as commands (the terminal layer passes them on as keys).
constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kTab = 9;
constexpr uint8_t kCtrlS = 19;
constexpr uint8_t kCtrlY = 25;
constexpr uint8_t kCtrlZ = 26;

// Thrown by the console's break action, so that a Ctrl-Break asks the end question as Ctrl-C does.
struct BreakRequest {};

// A letter key in upper case; other bytes as they are.
uint8_t UpperLetter(uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

// The finding's line for row 25: its kind and text without the situation and window the
// workshop line names anyway; a text too long for the row ends at a blank with a pointer to P,
// which lists it whole.
std::string ShortFindingLine(const Finding& finding) {
  std::string line = Cp437FromUtf8(FindingLineWithoutPlace(finding));
  constexpr size_t kRoom = kColumns - 1;  // the row's message begins in column 2
  constexpr std::string_view kMore = " ... (P)";
  if (line.size() <= kRoom) return line;
  const size_t blank = line.rfind(' ', kRoom - kMore.size());
  line.erase(blank == std::string::npos ? kRoom - kMore.size() : blank);
  return line + std::string(kMore);
}

// Asks a question on the menu bar and returns the choice (1-based).
int AskMenu(Console& console, const std::string& promptUtf8,
            const std::vector<std::string>& itemsUtf8, int selection) {
  std::vector<std::string> items;
  for (const std::string& item : itemsUtf8) items.push_back(Cp437FromUtf8(item));
  return ChooseOnMenuBar(console, Cp437FromUtf8(promptUtf8), items, selection);
}

// One command with the keys that give it and what it does, both in German (UTF-8).
struct CommandEntry {
  Command command;
  const char* keys;
  const char* what;
};

// Every command in the order the F10 menu lists them.
const std::vector<CommandEntry>& WorkshopCommands() {
  static const std::vector<CommandEntry> commands = {
      {Command::kNextSituation, "Bild ab", "Nächste Situation"},
      {Command::kPreviousSituation, "Bild auf", "Vorige Situation"},
      {Command::kNextWindow, "Tab", "Nächstes Fenster der Situation"},
      {Command::kPreviousWindow, "Umschalt+Tab", "Voriges Fenster der Situation"},
      {Command::kMoveUp, "Pfeil hoch", "Fenster mit Namensfeld nach oben"},
      {Command::kMoveDown, "Pfeil runter", "Fenster mit Namensfeld nach unten"},
      {Command::kMoveLeft, "Pfeil links", "Fenster mit Namensfeld nach links"},
      {Command::kMoveRight, "Pfeil rechts", "Fenster mit Namensfeld nach rechts"},
      {Command::kShrinkHeight, "Umschalt+Pfeil hoch", "Ecke unten rechts nach oben"},
      {Command::kGrowHeight, "Umschalt+Pfeil runter", "Ecke unten rechts nach unten"},
      {Command::kShrinkWidth, "Umschalt+Pfeil links", "Ecke unten rechts nach links"},
      {Command::kGrowWidth, "Umschalt+Pfeil rechts", "Ecke unten rechts nach rechts"},
      {Command::kToggleArrows, "G", "Pfeiltasten: Schieben / Größe umschalten"},
      {Command::kWindowSteps, "Enter", "Fenster in sieben Schritten festlegen"},
      {Command::kTextColours, "F", "Textfarbe des Fensters"},
      {Command::kNameColours, "N", "Farbe des Namens"},
      {Command::kAlignment, "A", "Ausrichtung des Namens"},
      {Command::kSettings, "E", "Allgemeine Einstellungen"},
      {Command::kCopyPrevious, "K", "Fenster der vorigen Situation übernehmen"},
      {Command::kUndo, "Strg+Z", "Rückgängig"},
      {Command::kRedo, "Strg+Y", "Wiederherstellen"},
      {Command::kSave, "F2, Strg+S", "Speichern"},
      {Command::kFindings, "P", "Alle Befunde der Prüfung"},
      {Command::kHelp, "F1", "Hilfe zu den Tasten"},
      {Command::kEnd, "Esc, Strg+C", "Beenden"},
  };
  return commands;
}

// The command a key gives with the arrows in the given mode; nothing for other keys (the
// digits and the mouse are handled apart).
std::optional<Command> CommandOfKey(Key key, ArrowMode mode) {
  const bool resize = mode == ArrowMode::kResize;
  if (key.IsExtended()) {
    switch (static_cast<Scan>(key.ScanCode())) {
      case Scan::kPageDown:
        return Command::kNextSituation;
      case Scan::kPageUp:
        return Command::kPreviousSituation;
      case Scan::kShiftTab:
        return Command::kPreviousWindow;
      case Scan::kUp:
        return resize ? Command::kShrinkHeight : Command::kMoveUp;
      case Scan::kDown:
        return resize ? Command::kGrowHeight : Command::kMoveDown;
      case Scan::kLeft:
        return resize ? Command::kShrinkWidth : Command::kMoveLeft;
      case Scan::kRight:
        return resize ? Command::kGrowWidth : Command::kMoveRight;
      case Scan::kShiftUp:
        return Command::kShrinkHeight;
      case Scan::kShiftDown:
        return Command::kGrowHeight;
      case Scan::kShiftLeft:
        return Command::kShrinkWidth;
      case Scan::kShiftRight:
        return Command::kGrowWidth;
      case Scan::kF1:
        return Command::kHelp;
      case Scan::kF2:
        return Command::kSave;
      default:
        return std::nullopt;
    }
  }
  switch (UpperLetter(key.Character())) {
    case kTab:
      return Command::kNextWindow;
    case kEnterByte:
      return Command::kWindowSteps;
    case kEscByte:
    case kCtrlC:
      return Command::kEnd;
    case kCtrlZ:
      return Command::kUndo;
    case kCtrlY:
      return Command::kRedo;
    case kCtrlS:
      return Command::kSave;
    case 'G':
      return Command::kToggleArrows;
    case 'F':
      return Command::kTextColours;
    case 'N':
      return Command::kNameColours;
    case 'A':
      return Command::kAlignment;
    case 'E':
      return Command::kSettings;
    case 'K':
      return Command::kCopyPrevious;
    case 'P':
      return Command::kFindings;
    default:
      return std::nullopt;
  }
}

// Two texts in CP437 as two columns: the first padded to the width (counted in screen cells).
std::string TwoColumns(const std::string& first, size_t width, const std::string& second) {
  std::string text = Cp437FromUtf8(first);
  text.resize(std::max(text.size() + 1, width), ' ');
  return text + Cp437FromUtf8(second);
}

// The lines of the F1 help (CP437): every key and the mouse.
std::vector<std::string> HelpLines() {
  std::vector<std::string> lines;
  for (const CommandEntry& entry : WorkshopCommands())
    lines.push_back(TwoColumns(entry.keys, 23, entry.what));
  lines.push_back(TwoColumns("1-9, 0", 23, "Situation 1-9, 0 für 10"));
  lines.push_back(TwoColumns("F10", 23, "Menü aller Befehle"));
  lines.push_back("");
  lines.push_back(TwoColumns("Maus: Klick", 23, "Fenster oder Namensfeld wählen"));
  lines.push_back(TwoColumns("Ziehen im Fenster", 23, "Fenster mit Namensfeld verschieben"));
  lines.push_back(TwoColumns("Ziehen an der Ecke", 23, "unten rechts: Größe ändern"));
  lines.push_back(TwoColumns("Ziehen am Namensfeld", 23, "Namensfeld allein verschieben"));
  lines.push_back(TwoColumns("Mausrad", 23, "Situationen blättern"));
  lines.push_back("");
  lines.push_back(TwoColumns("G", 23, "wenn Umschalt+Pfeil nicht ankommt (Linux-Konsole)"));
  lines.push_back(TwoColumns("Esc", 23, "schließt diese Hilfe"));
  return lines;
}

}  // namespace

Workshop::Workshop(Console& console, TemplateDocument& document, std::string name, SaveCall save)
    : console_(console),
      document_(document),
      name_(std::move(name)),
      save_(std::move(save)),
      view_(console, name_) {}

int Workshop::Run() {
  console_.SetBreakMark(false);
  console_.SetBreakAction([] { throw BreakRequest{}; });
  int code = 0;
  bool askToEnd = false;
  for (;;) {
    try {
      if (askToEnd) {
        askToEnd = false;
        if (Execute(Command::kEnd)) continue;
        break;
      }
      Draw();
      const Event event = console_.WaitEvent();
      if (std::holds_alternative<Resize>(event)) continue;  // the host has shown it anew
      state_.message.clear();
      if (const MouseEvent* mouse = std::get_if<MouseEvent>(&event))
        OnMouse(*mouse);
      else if (!Dispatch(std::get<Key>(event)))
        break;
    } catch (const BreakRequest&) {
      drag_.active = false;
      askToEnd = true;
    }
  }
  code = saveFailed_ ? 1 : 0;
  console_.SetBreakAction({});
  return code;
}

void Workshop::Draw() {
  state_.modified = document_.Modified();
  view_.Draw(Shown(), state_);
}

void Workshop::Say(const std::string& cp437, MessageKind kind) {
  state_.message = cp437;
  state_.messageKind = kind;
}

const TemplateRecord& Workshop::Shown() const {
  return drag_.active ? drag_.preview : document_.Record();
}

bool Workshop::Dispatch(Key key) {
  drag_.active = false;
  if (const int s = DigitSituation(key)) {
    if (s <= document_.Situations()) SelectSituation(s);
    return true;
  }
  if (key.Is(Scan::kF10)) return RunMenu();
  const std::optional<Command> command = CommandOfKey(key, state_.mode);
  return command ? Execute(*command) : true;
}

bool Workshop::Execute(Command command) {
  const int s = state_.situation;
  const int w = state_.window;
  switch (command) {
    case Command::kNextSituation:
      SelectSituation(s + 1);
      break;
    case Command::kPreviousSituation:
      SelectSituation(s - 1);
      break;
    case Command::kNextWindow:
      SelectWindow(w % s + 1);
      break;
    case Command::kPreviousWindow:
      SelectWindow((w + s - 2) % s + 1);
      break;
    case Command::kMoveUp:
      MoveByArrow(-1, 0, false);
      break;
    case Command::kMoveDown:
      MoveByArrow(1, 0, false);
      break;
    case Command::kMoveLeft:
      MoveByArrow(0, -1, false);
      break;
    case Command::kMoveRight:
      MoveByArrow(0, 1, false);
      break;
    case Command::kShrinkHeight:
      MoveByArrow(-1, 0, true);
      break;
    case Command::kGrowHeight:
      MoveByArrow(1, 0, true);
      break;
    case Command::kShrinkWidth:
      MoveByArrow(0, -1, true);
      break;
    case Command::kGrowWidth:
      MoveByArrow(0, 1, true);
      break;
    case Command::kToggleArrows:
      state_.mode = state_.mode == ArrowMode::kMove ? ArrowMode::kResize : ArrowMode::kMove;
      break;
    case Command::kWindowSteps:
    case Command::kTextColours:
    case Command::kNameColours:
    case Command::kAlignment:
      RunSteps(command);
      break;
    case Command::kSettings:
      EditSettings();
      break;
    case Command::kCopyPrevious:
      if (s == 1)
        Say(Cp437FromUtf8("Situation 1 hat keine vorige Situation."));
      else if (!document_.Apply(CopyPreviousSituation(document_.Record(), s)))
        Say(Cp437FromUtf8("Die Fenster gleichen schon denen der Situation ") +
            std::to_string(s - 1) + ".");
      else
        Say(Cp437FromUtf8("Fenster 1-") + std::to_string(s - 1) + Cp437FromUtf8(" aus Situation ") +
            std::to_string(s - 1) + Cp437FromUtf8(" übernommen."));
      break;
    case Command::kUndo:
      if (!document_.Undo()) Say(Cp437FromUtf8("Nichts rückgängig zu machen."));
      break;
    case Command::kRedo:
      if (!document_.Redo()) Say(Cp437FromUtf8("Nichts wiederherzustellen."));
      break;
    case Command::kSave:
      Save();
      break;
    case Command::kFindings:
      ShowFindings();
      break;
    case Command::kHelp:
      Draw();
      ShowTextWindow(console_, Cp437FromUtf8("Tasten der Werkstatt"), HelpLines());
      break;
    case Command::kEnd:
      return !AskToEnd();
  }
  return true;
}

void Workshop::SelectSituation(int s) {
  drag_.active = false;
  state_.situation = std::clamp(s, 1, document_.Situations());
  state_.window = std::min(state_.window, state_.situation);
}

void Workshop::SelectWindow(int w) {
  state_.window = std::clamp(w, 1, state_.situation);
}

void Workshop::Change(const TemplateRecord& changed) {
  if (document_.Apply(changed)) ReportFinding();
}

// Shows the first finding of the check about the selected window in row 25.
void Workshop::ReportFinding() {
  for (const Finding& finding : CheckRecord(document_.Record())) {
    if (finding.situation != state_.situation || finding.window != state_.window) continue;
    Say(ShortFindingLine(finding),
        finding.kind == FindingKind::kError ? MessageKind::kError : MessageKind::kHint);
    return;
  }
}

void Workshop::MoveByArrow(int rows, int columns, bool resize) {
  const int s = state_.situation;
  const int w = state_.window;
  const TemplateRecord& record = document_.Record();
  Change(resize ? ResizeWindow(record, s, w, rows, columns)
                : MoveWindow(record, s, w, rows, columns));
}

// Takes a mouse event: the wheel steps through the situations, a press selects what lies under
// it and starts a drag, which shows its change on a copy until the release applies it.
void Workshop::OnMouse(const MouseEvent& event) {
  const int s = state_.situation;
  switch (event.kind) {
    case MouseEvent::Kind::kWheelUp:
      SelectSituation(s - 1);
      return;
    case MouseEvent::Kind::kWheelDown:
      SelectSituation(s + 1);
      return;
    case MouseEvent::Kind::kPress: {
      drag_.active = false;
      if (event.button != MouseEvent::Button::kLeft) return;
      const Hit hit = HitTest(document_.Record(), s, event.at);
      if (hit.window == 0) return;
      SelectWindow(hit.window);
      drag_ = {true, hit.part, event.at, document_.Record(), document_.Record()};
      return;
    }
    case MouseEvent::Kind::kDrag: {
      if (!drag_.active) return;
      const int rows = event.at.row - drag_.from.row;
      const int columns = event.at.column - drag_.from.column;
      const int w = state_.window;
      drag_.preview =
          drag_.part == WindowPart::kCorner      ? ResizeWindow(drag_.start, s, w, rows, columns)
          : drag_.part == WindowPart::kNameField ? MoveNameField(drag_.start, s, w, rows, columns)
                                                 : MoveWindow(drag_.start, s, w, rows, columns);
      return;
    }
    case MouseEvent::Kind::kRelease:
      if (!drag_.active) return;
      drag_.active = false;
      Change(drag_.preview);
      return;
  }
}

// Runs the seven steps or one of them for the selected window, from its current values.
void Workshop::RunSteps(Command command) {
  const int s = state_.situation;
  const int w = state_.window;
  WindowLayout entry = WindowEntry(document_.Record(), s, w);
  view_.DrawPlain(document_.Record(), s);
  WindowSteps steps{console_, snapshot_, document_.Record()};
  bool taken = false;
  switch (command) {
    case Command::kTextColours:
      taken = ChooseTextColours(steps, entry, nullptr);
      break;
    case Command::kNameColours:
      taken = ChooseNameColours(steps, entry, w, nullptr);
      break;
    case Command::kAlignment:
      taken = ChooseAlignment(steps, entry, nullptr);
      break;
    default:
      taken = RunWindowSteps(steps, entry, s, w, nullptr);
      break;
  }
  if (taken) Change(ReplaceWindow(document_.Record(), s, w, entry));
}

void Workshop::EditSettings() {
  Draw();
  TemplateRecord changed = document_.Record();
  if (RunSettingsForm(console_, changed)) Change(changed);
}

// Lists every finding of the check, of the record and of the screens, in a window.
void Workshop::ShowFindings() {
  Draw();
  std::vector<std::string> lines;
  std::vector<Finding> findings = CheckRecord(document_.Record());
  for (Finding& finding : CheckScreens(console_, name_, CheckedSituations(document_.Record())))
    findings.push_back(std::move(finding));
  for (const Finding& finding : findings) lines.push_back(Cp437FromUtf8(FindingLine(finding)));
  if (lines.empty()) lines.push_back(Cp437FromUtf8("Keine Befunde: die Vorlage ist in Ordnung."));
  ShowTextWindow(console_, Cp437FromUtf8("Befunde der Prüfung"), lines);
}

// Offers every command in a list and runs the chosen one; false when that ends the workshop.
bool Workshop::RunMenu() {
  Draw();
  std::vector<std::string> items;
  for (const CommandEntry& entry : WorkshopCommands())
    items.push_back(TwoColumns(entry.what, 44, entry.keys));
  const int chosen = ChooseFromList(console_, Cp437FromUtf8("Befehle"), items, 0);
  if (chosen < 0) return true;
  return Execute(WorkshopCommands()[static_cast<size_t>(chosen)].command);
}

bool Workshop::Save() {
  if (HasError(CheckRecord(document_.Record()))) {
    Draw();
    const int choice =
        AskMenu(console_, "Die Vorlage hat Fehler (P zeigt sie). Trotzdem speichern?",
                {"Trotzdem speichern", "Zurück"}, 2);
    if (choice != 1) {
      Say(Cp437FromUtf8("Nicht gespeichert."));
      return false;
    }
  }
  std::string problem;
  if (!save_(document_, problem)) {
    saveFailed_ = true;
    lastSaveProblem_ = problem;
    Say(Cp437FromUtf8("Speichern fehlgeschlagen: " + problem), MessageKind::kError);
    return false;
  }
  saveFailed_ = false;
  Say(name_ + Cp437FromUtf8(".VLX gespeichert."));
  return true;
}

bool Workshop::AskToEnd() {
  saveFailed_ = false;
  if (!document_.Modified()) return true;
  for (;;) {
    Draw();
    const std::string prompt =
        saveFailed_ ? "Speichern fehlgeschlagen. Die Änderungen sind nicht gespeichert."
                    : "Die Änderungen sind noch nicht gespeichert.";
    switch (AskMenu(console_, prompt, {"Speichern", "Verwerfen", "Zurück"}, 1)) {
      case 1:
        if (Save()) return true;
        if (saveFailed_) continue;
        return false;
      case 2:
        return true;
      default:
        saveFailed_ = false;
        return false;
    }
  }
}

}  // namespace kb
