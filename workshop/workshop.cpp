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
#include "system/file_identity.h"
#include "template/template_file.h"
#include "widgets/menu_bar.h"
#include "widgets/text_window.h"
#include "workshop/arrange.h"
#include "workshop/edits.h"
#include "workshop/open.h"
#include "workshop/settings_form.h"
#include "workshop/step_editor.h"
#include "workshop/user_count.h"

namespace kb {
namespace {

// The findings of the check, of the record and of the screens: Fehler first, then Hinweise,
// each kind in the check's order.
std::vector<Finding> AllFindings(const TemplateRecord& record, PlayedScreens& screens) {
  std::vector<Finding> findings = CheckRecord(record);
  for (Finding& finding : CheckScreens(screens, CheckedSituations(record)))
    findings.push_back(std::move(finding));
  std::stable_partition(findings.begin(), findings.end(),
                        [](const Finding& f) { return f.kind == FindingKind::kError; });
  return findings;
}

// How long a pause in a run of one arrow command ends the step it makes.
constexpr int64_t kArrowRunPauseMs = 1000;

// A part of window w of situation s moved by up to (rows, columns): the window with its name
// field (grabbed inside), its corner, its name field, or one end of the name field (by columns).
TemplateRecord MovePart(const TemplateRecord& record, int s, int w, WindowPart part, int rows,
                        int columns) {
  switch (part) {
    case WindowPart::kCorner:
      return ResizeWindow(record, s, w, rows, columns);
    case WindowPart::kNameField:
      return MoveNameField(record, s, w, rows, columns);
    case WindowPart::kNameStart:
      return MoveNameStart(record, s, w, columns);
    case WindowPart::kNameEnd:
      return MoveNameEnd(record, s, w, columns);
    case WindowPart::kInside:
      return MoveWindow(record, s, w, rows, columns);
    case WindowPart::kNone:
      break;
  }
  return record;
}

// What moving a part did, as a step's label.
const char* MovedPartLabel(WindowPart part) {
  switch (part) {
    case WindowPart::kCorner:
      return "Fenster # in der Größe geändert";
    case WindowPart::kNameField:
      return "Namensfeld von Fenster # verschoben";
    case WindowPart::kNameStart:
      return "Anfang des Namensfeldes von Fenster # verschoben";
    case WindowPart::kNameEnd:
      return "Ende des Namensfeldes von Fenster # verschoben";
    default:
      return "Fenster # verschoben";
  }
}

// What a step of the history did, in German (UTF-8): its label with the window's number.
std::string StepPhrase(const StepInfo& info) {
  std::string phrase = info.label ? info.label : "Template geändert";
  if (const size_t at = phrase.find('#'); at != std::string::npos)
    phrase.replace(at, 1, std::to_string(info.window));
  return phrase;
}

}  // namespace

Workshop::Workshop(Console& console, TemplateDocument& document, std::string name, SaveCall save,
                   const Clock& clock, KeepCall keep)
    : console_(console),
      document_(document),
      name_(std::move(name)),
      save_(std::move(save)),
      keep_(std::move(keep)),
      clock_(clock),
      path_(TemplatePath(name_)),
      known_{IdentityOf(path_), document.Saved()},
      kept_(document.Record()),
      view_(console, name_) {}

WorkshopEnd Workshop::Run() {
  // A Ctrl-Break reaches the workshop as Ctrl-C, which asks the end question; inside a dialogue
  // it leaves the dialogue as Esc does, and the question follows here.
  const BreakAsCtrlC breakAsCtrlC(console_);
  for (;;) {
    ScheduleKeep();
    Draw();
    const Event event = console_.WaitEvent(TimeUntilKeep());
    console_.TakeBreakAsked();  // here it is the Ctrl-C that asks the question itself
    if (std::holds_alternative<Resize>(event)) continue;  // the host has shown it anew
    if (std::holds_alternative<TimeUp>(event)) {
      KeepUnsavedEdits();
      continue;
    }
    state_.message.clear();
    ++events_;
    if (std::holds_alternative<Resumed>(event)) {
      CheckAfterResume();
      continue;
    }
    if (const MouseEvent* mouse = std::get_if<MouseEvent>(&event)) {
      OnMouse(*mouse);
      continue;
    }
    std::optional<WorkshopEnd> end = Dispatch(std::get<Key>(event));
    if (!end && console_.TakeBreakAsked()) end = Execute(Command::kEnd);
    if (end) {
      end->keptEdit = keptEdit_;
      return std::move(*end);
    }
  }
}

void Workshop::Draw() {
  state_.modified = document_.Modified();
  ReportFinding();
  view_.Draw(Shown(), state_);
}

void Workshop::Say(const std::string& cp437, MessageKind kind) {
  state_.message = cp437;
  state_.messageKind = kind;
}

const TemplateRecord& Workshop::Shown() const {
  return drag_.active ? drag_.preview : document_.Record();
}

std::optional<WorkshopEnd> Workshop::Dispatch(Key key) {
  drag_.active = false;
  lastPress_.reset();  // a click after a key is a first click
  if (const int s = DigitSituation(key)) {
    if (s <= document_.Situations()) SelectSituation(s);
    return std::nullopt;
  }
  if (key.Is(Scan::kF10)) return RunMenu();
  const std::optional<Command> command = CommandOfKey(key, state_.mode);
  return command ? Execute(*command) : std::nullopt;
}

std::optional<WorkshopEnd> Workshop::Execute(Command command) {
  const int s = state_.situation;
  const int w = state_.window;
  if (const std::optional<ArrowStep>& step = EntryOf(command).arrow) {
    MoveByArrow(command, *step);
    return std::nullopt;
  }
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
    case Command::kMoveDown:
    case Command::kMoveLeft:
    case Command::kMoveRight:
    case Command::kShrinkHeight:
    case Command::kGrowHeight:
    case Command::kShrinkWidth:
    case Command::kGrowWidth:
    case Command::kMoveNameUp:
    case Command::kMoveNameDown:
    case Command::kMoveNameLeft:
    case Command::kMoveNameRight:
    case Command::kNameEndLeft:
    case Command::kNameEndRight:
      break;  // the arrow commands: moved above, by the table's step
    case Command::kToggleArrows:
      state_.mode = NextArrowMode(state_.mode);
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
      else if (!document_.Apply(
                   CopyPreviousSituation(document_.Record(), s),
                   {"Fenster der vorigen Situation übernommen", static_cast<uint8_t>(s), 0}))
        Say(Cp437FromUtf8("Die Fenster gleichen schon denen der Situation ") +
            std::to_string(s - 1) + ".");
      else
        Say(Cp437FromUtf8("Fenster 1-") + std::to_string(s - 1) + Cp437FromUtf8(" aus Situation ") +
            std::to_string(s - 1) + Cp437FromUtf8(" übernommen."));
      break;
    case Command::kArrange: {
      const Arrangement arranged = ArrangeOnScreen(document_.Record(), s, view_.Screens());
      document_.Apply(arranged.record, {"Situation angeordnet", static_cast<uint8_t>(s), 0});
      Say(ArrangedMessage(arranged, s));
      break;
    }
    case Command::kUndo:
      TakeStep(true);
      break;
    case Command::kRedo:
      TakeStep(false);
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
      return AskToEnd();
  }
  return std::nullopt;
}

void Workshop::SelectSituation(int s) {
  drag_.active = false;
  if (s != state_.situation) lastPress_.reset();
  state_.situation = std::clamp(s, 1, document_.Situations());
  state_.window = std::min(state_.window, state_.situation);
}

void Workshop::SelectWindow(int w) {
  state_.window = std::clamp(w, 1, state_.situation);
}

bool Workshop::Change(const TemplateRecord& changed, const StepInfo& info, bool merge) {
  return document_.Apply(changed, info, merge);
}

void Workshop::TakeStep(bool undo) {
  const HistoryStep* step = undo ? document_.NextUndo() : document_.NextRedo();
  if (step == nullptr) {
    Say(Cp437FromUtf8(undo ? "Nichts rückgängig zu machen." : "Nichts wiederherzustellen."));
    return;
  }
  const StepInfo info = step->info;
  if (undo)
    document_.Undo();
  else
    document_.Redo();
  SelectSituation(info.situation != 0 ? info.situation : state_.situation);
  if (info.window != 0) SelectWindow(info.window);
  Say(Cp437FromUtf8((undo ? "Rückgängig: " : "Wiederhergestellt: ") + StepPhrase(info)));
}

// Counts the check's findings about the selected window for row 25 and the window's marking.
void Workshop::ReportFinding() {
  state_.errors = 0;
  state_.hints = 0;
  for (const Finding& finding : CheckRecord(Shown())) {
    if (finding.situation != state_.situation || finding.window != state_.window) continue;
    ++(finding.kind == FindingKind::kError ? state_.errors : state_.hints);
  }
}

// Moves the part of the selected window an arrow command's step names; the same command given
// again on the same window, next and within a second, joins the step the run made.
void Workshop::MoveByArrow(Command command, const ArrowStep& step) {
  const int s = state_.situation;
  const int w = state_.window;
  const int64_t now = clock_.NowMs();
  const ArrowRun& run = arrowRun_.value_or(ArrowRun{});
  const bool merge = arrowRun_ && run.command == command && run.situation == s && run.window == w &&
                     run.event + 1 == events_ && now - run.at < kArrowRunPauseMs &&
                     run.steps == document_.UndoSteps();
  const StepInfo info{MovedPartLabel(step.part), static_cast<uint8_t>(s), static_cast<uint8_t>(w)};
  const bool changed =
      Change(MovePart(document_.Record(), s, w, step.part, step.rows, step.columns), info, merge);
  const bool dropped = merge && document_.UndoSteps() != run.steps;  // back where it started
  if ((changed || merge) && !dropped)
    arrowRun_ = ArrowRun{command, s, w, now, events_, document_.UndoSteps()};
  else
    arrowRun_.reset();
}

// Takes a mouse event: a click on "F1 Hilfe" in row 25 opens the help, the wheel steps through
// the situations, a press selects what lies under it and starts a drag, which shows its change on
// a copy until the release applies it.
void Workshop::OnMouse(const MouseEvent& event) {
  const bool onHelp = view_.OnHelpLabel(event.at);
  if (helpClick_.Completes(event, onHelp) && onHelp) {
    Execute(Command::kHelp);
    return;
  }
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
      const Hit hit = PressedWindow(event.at);
      if (hit.window == 0) return;
      SelectWindow(hit.window);
      drag_ = {true, hit.part, event.at, document_.Record(), document_.Record()};
      return;
    }
    case MouseEvent::Kind::kDrag: {
      if (!drag_.active) return;
      const int rows = event.at.row - drag_.from.row;
      const int columns = event.at.column - drag_.from.column;
      drag_.preview = MovePart(drag_.start, s, state_.window, drag_.part, rows, columns);
      return;
    }
    case MouseEvent::Kind::kRelease:
      if (!drag_.active) return;
      drag_.active = false;
      if (Change(drag_.preview, {MovedPartLabel(drag_.part), static_cast<uint8_t>(s),
                                 static_cast<uint8_t>(state_.window)}))
        lastPress_.reset();  // what lay under the cell has moved
      return;
  }
}

Hit Workshop::PressedWindow(Position at) {
  const std::vector<Hit> hits = HitsAt(document_.Record(), state_.situation, at);
  const bool again = lastPress_ == at;
  lastPress_ = hits.empty() ? std::nullopt : std::optional<Position>(at);
  if (hits.empty()) return {};
  auto selected = std::find_if(hits.begin(), hits.end(),
                               [this](const Hit& hit) { return hit.window == state_.window; });
  if (!again || selected == hits.end() || ++selected == hits.end()) return hits.front();
  return *selected;
}

// Runs the seven steps or one of them for the selected window, from its current values, on the
// situation as the chat shows it; what they chose is one step.
void Workshop::RunSteps(Command command) {
  const int s = state_.situation;
  const int w = state_.window;
  WindowLayout entry = WindowEntry(document_.Record(), s, w);
  StepsToRun steps = StepsToRun::kAll;
  const char* label = "Fenster # festgelegt";
  switch (command) {
    case Command::kTextColours:
      steps = StepsToRun::kTextColours;
      label = "Textfarbe von Fenster # geändert";
      break;
    case Command::kNameColours:
      steps = StepsToRun::kNameColours;
      label = "Namensfarbe von Fenster # geändert";
      break;
    case Command::kAlignment:
      steps = StepsToRun::kAlignment;
      label = "Ausrichtung von Fenster # geändert";
      break;
    default:
      break;
  }
  if (RunStepEditor(console_, view_, document_.Record(), s, w, steps, entry))
    Change(ReplaceWindow(document_.Record(), s, w, entry),
           {label, static_cast<uint8_t>(s), static_cast<uint8_t>(w)});
}

// Runs the settings form and makes what it changed one step: the general settings, and a new
// number of users with a starting layout for each situation it adds (see ChangeUserCount).
void Workshop::EditSettings() {
  Draw();
  const TemplateRecord& record = document_.Record();
  TemplateRecord changed = record;
  if (!RunSettingsForm(console_, changed)) return;
  const int users = changed.MaxUsers;
  changed.MaxUsers = record.MaxUsers;
  const bool settings = !SameBytes(changed, record);
  const UserCountChange count = ChangeUserCount(changed, users, view_.Screens());
  const char* label = count.to == count.from ? "Allgemeine Einstellungen geändert"
                      : settings ? "Allgemeine Einstellungen und Anzahl der User geändert"
                      : count.to > count.from ? "Anzahl der User erhöht"
                                              : "Anzahl der User gesenkt";
  if (!Change(count.record, {label, 0, 0}) || count.to == count.from) return;
  SelectSituation(state_.situation);
  Say(UserCountMessage(count, view_.Screens()),
      count.unfit.empty() ? MessageKind::kInfo : MessageKind::kHint);
}

// Lists every finding of the check, Fehler first; Enter selects the situation and window the
// chosen one is about.
void Workshop::ShowFindings() {
  Draw();
  const std::vector<Finding> findings = AllFindings(document_.Record(), view_.Screens());
  std::vector<std::string> lines;
  for (const Finding& finding : findings) lines.push_back(Cp437FromUtf8(FindingLine(finding)));
  if (lines.empty()) lines.push_back(Cp437FromUtf8("Keine Befunde: das Template ist in Ordnung."));
  const int chosen = ChooseFromList(console_, Cp437FromUtf8("Befunde der Prüfung"), lines, 0);
  if (chosen < 0 || static_cast<size_t>(chosen) >= findings.size()) return;
  const Finding& finding = findings[static_cast<size_t>(chosen)];
  if (finding.situation < 1 || finding.situation > document_.Situations()) return;
  SelectSituation(finding.situation);
  if (finding.window > 0) SelectWindow(finding.window);
}

std::optional<WorkshopEnd> Workshop::RunMenu() {
  Draw();
  const std::optional<MenuPlace> chosen = RunPullDownMenu(
      console_, CommandMenu([this](Command command) { return Applies(command); }), menuPlace_);
  if (!chosen) return std::nullopt;
  menuPlace_ = *chosen;
  const std::optional<Command> command = CommandAt(*chosen);
  return command ? Execute(*command) : std::nullopt;
}

bool Workshop::Applies(Command command) const {
  const int s = state_.situation;
  const int w = state_.window;
  const TemplateRecord& record = document_.Record();
  if (const std::optional<ArrowStep>& step = EntryOf(command).arrow)
    return !SameBytes(record, MovePart(record, s, w, step->part, step->rows, step->columns));
  switch (command) {
    case Command::kUndo:
      return document_.NextUndo() != nullptr;
    case Command::kRedo:
      return document_.NextRedo() != nullptr;
    case Command::kNextSituation:
      return s < document_.Situations();
    case Command::kPreviousSituation:
    case Command::kCopyPrevious:
    case Command::kNextWindow:
    case Command::kPreviousWindow:
      return s > 1;  // situation 1 has no previous one and only one window
    default:
      return true;
  }
}

SaveOutcome Workshop::Save() {
  if (ChangedOnDisk(name_, path_, known_)) {
    const DiskChoice choice = AskAboutChangedFile();
    if (choice != DiskChoice::kOverwrite) {
      if (choice == DiskChoice::kBack && state_.message.empty())
        Say(Cp437FromUtf8("Nicht gespeichert."));
      return {SaveOutcome::Kind::kDeclined, {}};
    }
  }
  return SaveOverDisk();
}

SaveOutcome Workshop::SaveOverDisk() {
  if (HasError(AllFindings(document_.Record(), view_.Screens()))) {
    Draw();
    const int choice =
        ChooseOnMenuBar(console_, "Das Template hat Fehler (P zeigt sie). Trotzdem speichern?",
                        {"Trotzdem speichern", Cp437FromUtf8("Zurück")}, 2);
    if (choice != 1) {
      Say(Cp437FromUtf8("Nicht gespeichert."));
      return {SaveOutcome::Kind::kDeclined, {}};
    }
  }
  std::string problem;
  if (!save_(document_, problem)) {
    Say(Cp437FromUtf8("Speichern fehlgeschlagen: " + problem), MessageKind::kError);
    return {SaveOutcome::Kind::kFailed, problem};
  }
  KnowFile(document_.Record());
  kept_ = document_.Record();  // the save removed NAME.SAV
  Say(TemplateFileName(name_) + " gespeichert.");
  return {SaveOutcome::Kind::kSaved, {}};
}

// Asks what becomes of edits when NAME.VLX changed on disk: overwrite it, load it (the edits
// discarded), or go back; a file that cannot be loaded says why and counts as back.
Workshop::DiskChoice Workshop::AskAboutChangedFile() {
  Draw();
  const std::string prompt = TemplateFileName(name_) + Cp437FromUtf8(" wurde inzwischen geändert.");
  switch (ChooseOnMenuBar(console_, prompt,
                          {Cp437FromUtf8("Überschreiben"), "Neu laden", Cp437FromUtf8("Zurück")},
                          3)) {
    case 1:
      return DiskChoice::kOverwrite;
    case 2:
      return Reload() ? DiskChoice::kReloaded : DiskChoice::kBack;
    default:
      return DiskChoice::kBack;
  }
}

// Makes NAME.VLX as it is now the opened state: the edits and their history are gone.
bool Workshop::Reload() {
  const std::optional<FileIdentity> identity = IdentityOf(path_);  // before the read: safe side
  TemplateRecord record;
  std::string problem;
  if (!ReadShowableTemplate(name_, path_, record, problem)) {
    Say(Cp437FromUtf8(problem + " Nicht neu geladen."), MessageKind::kError);
    return false;
  }
  document_ = TemplateDocument(record);
  known_ = {identity, record};
  kept_ = record;
  drag_.active = false;
  SelectSituation(state_.situation);
  Say(TemplateFileName(name_) + " neu geladen.");
  return true;
}

void Workshop::CheckAfterResume() {
  if (!ChangedOnDisk(name_, path_, known_)) return;
  const DiskChoice choice = AskAboutChangedFile();
  if (choice == DiskChoice::kOverwrite) {
    SaveOverDisk();
  } else if (choice == DiskChoice::kBack && state_.message.empty()) {
    Say(TemplateFileName(name_) +
            Cp437FromUtf8(" wurde inzwischen geändert; Speichern fragt noch einmal."),
        MessageKind::kHint);
  }
}

void Workshop::KnowFile(const TemplateRecord& record) {
  known_ = {IdentityOf(path_), record};
}

void Workshop::ScheduleKeep() {
  if (!document_.Modified() || SameBytes(document_.Record(), kept_)) {
    keepAt_.reset();
    return;
  }
  if (!keepAt_) keepAt_ = clock_.NowMs() + kKeepAfterMs;
}

// Milliseconds until unsaved edits are to be kept; nothing while none wait.
std::optional<int64_t> Workshop::TimeUntilKeep() const {
  if (!keepAt_) return std::nullopt;
  return std::max<int64_t>(*keepAt_ - clock_.NowMs(), 0);
}

// Writes unsaved edits to NAME.SAV, so that a kill or a power cut loses at most half a minute;
// row 25 says where a NAME.SAV that was not the run's went, or that the keep failed and why; the
// next try follows half a minute later.
void Workshop::KeepUnsavedEdits() {
  keepAt_.reset();
  if (!keep_ || !document_.Modified() || SameBytes(document_.Record(), kept_)) return;
  const KeptEditResult result = keep_(document_.Record());
  if (!result.ok) {
    Say(result.notice.empty()
            ? Cp437FromUtf8("Zwischenstand nicht gesichert: ") + KeptEditFileName(name_) +
                  Cp437FromUtf8(" lässt sich nicht schreiben.")
            : Cp437FromUtf8(result.notice),
        MessageKind::kError);
    return;
  }
  if (!result.notice.empty()) Say(Cp437FromUtf8(result.notice), MessageKind::kHint);
  kept_ = document_.Record();
  keptEdit_ = true;
}

std::optional<WorkshopEnd> Workshop::AskToEnd() {
  if (!document_.Modified()) return WorkshopEnd{};
  SaveOutcome last;  // of the last save this question made
  for (;;) {
    Draw();
    const bool failed = last.kind == SaveOutcome::Kind::kFailed;
    const std::string prompt =
        Cp437FromUtf8(failed ? "Speichern fehlgeschlagen. Die Änderungen sind nicht gespeichert."
                             : "Die Änderungen sind noch nicht gespeichert.");
    switch (
        ChooseOnMenuBar(console_, prompt, {"Speichern", "Verwerfen", Cp437FromUtf8("Zurück")}, 1)) {
      case 1:
        last = Save();
        if (last.kind == SaveOutcome::Kind::kSaved) return WorkshopEnd{};
        if (last.kind == SaveOutcome::Kind::kFailed) continue;
        return std::nullopt;
      case 2:
        return WorkshopEnd{failed, failed ? last.problem : std::string()};
      default:
        return std::nullopt;
    }
  }
}

}  // namespace kb
