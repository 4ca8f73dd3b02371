#include "workshop/commands.h"

#include <algorithm>

#include "base/cp437.h"

namespace kb {
namespace {

// The control keys the workshop reads as commands (the terminal layer passes them on as keys).
constexpr uint8_t kCtrlC = 3;
constexpr uint8_t kTab = 9;
constexpr uint8_t kCtrlS = 19;
constexpr uint8_t kCtrlY = 25;
constexpr uint8_t kCtrlZ = 26;

// A character key, and an extended key (in both arrow modes unless one is named).
CommandKey Character(uint8_t byte) {
  return {false, byte, std::nullopt};
}
CommandKey Extended(Scan scan, std::optional<ArrowMode> mode = std::nullopt) {
  return {true, static_cast<uint8_t>(scan), mode};
}

// Two texts in CP437 as two columns: the first padded to the width (counted in screen cells).
std::string TwoColumns(const std::string& first, size_t width, const std::string& second) {
  std::string text = Cp437FromUtf8(first);
  text.resize(std::max(text.size() + 1, width), ' ');
  return text + Cp437FromUtf8(second);
}

// A UTF-8 text padded with blanks to the width, counted in characters.
std::string Padded(const std::string& utf8, size_t width) {
  const size_t characters = static_cast<size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
  return utf8 + std::string(width > characters ? width - characters : 0, ' ');
}

}  // namespace

const std::vector<CommandEntry>& WorkshopCommands() {
  constexpr ArrowMode kMove = ArrowMode::kMove;
  constexpr ArrowMode kResize = ArrowMode::kResize;
  static const std::vector<CommandEntry> commands = {
      {Command::kNextSituation, {Extended(Scan::kPageDown)}, "Bild ab", "Nächste Situation", {}},
      {Command::kPreviousSituation, {Extended(Scan::kPageUp)}, "Bild auf", "Vorige Situation", {}},
      {Command::kNextWindow, {Character(kTab)}, "Tab", "Nächstes Fenster der Situation", {}},
      {Command::kPreviousWindow,
       {Extended(Scan::kShiftTab)},
       "Umschalt+Tab",
       "Voriges Fenster der Situation",
       {}},
      {Command::kMoveUp,
       {Extended(Scan::kUp, kMove)},
       "Pfeil hoch",
       "Fenster mit Namensfeld nach oben",
       ArrowStep{-1, 0, false}},
      {Command::kMoveDown,
       {Extended(Scan::kDown, kMove)},
       "Pfeil runter",
       "Fenster mit Namensfeld nach unten",
       ArrowStep{1, 0, false}},
      {Command::kMoveLeft,
       {Extended(Scan::kLeft, kMove)},
       "Pfeil links",
       "Fenster mit Namensfeld nach links",
       ArrowStep{0, -1, false}},
      {Command::kMoveRight,
       {Extended(Scan::kRight, kMove)},
       "Pfeil rechts",
       "Fenster mit Namensfeld nach rechts",
       ArrowStep{0, 1, false}},
      {Command::kShrinkHeight,
       {Extended(Scan::kShiftUp), Extended(Scan::kUp, kResize)},
       "Umschalt+Pfeil hoch",
       "Ecke unten rechts nach oben",
       ArrowStep{-1, 0, true}},
      {Command::kGrowHeight,
       {Extended(Scan::kShiftDown), Extended(Scan::kDown, kResize)},
       "Umschalt+Pfeil runter",
       "Ecke unten rechts nach unten",
       ArrowStep{1, 0, true}},
      {Command::kShrinkWidth,
       {Extended(Scan::kShiftLeft), Extended(Scan::kLeft, kResize)},
       "Umschalt+Pfeil links",
       "Ecke unten rechts nach links",
       ArrowStep{0, -1, true}},
      {Command::kGrowWidth,
       {Extended(Scan::kShiftRight), Extended(Scan::kRight, kResize)},
       "Umschalt+Pfeil rechts",
       "Ecke unten rechts nach rechts",
       ArrowStep{0, 1, true}},
      {Command::kToggleArrows,
       {Character('G')},
       "G",
       "Pfeiltasten: Schieben / Größe umschalten",
       {}},
      {Command::kWindowSteps,
       {Character(kEnterByte)},
       "Enter",
       "Fenster in sieben Schritten festlegen",
       {}},
      {Command::kTextColours, {Character('F')}, "F", "Textfarbe des Fensters", {}},
      {Command::kNameColours, {Character('N')}, "N", "Farbe des Namens", {}},
      {Command::kAlignment, {Character('A')}, "A", "Ausrichtung des Namens", {}},
      {Command::kSettings, {Character('E')}, "E", "Allgemeine Einstellungen, Anzahl der User", {}},
      {Command::kCopyPrevious,
       {Character('K')},
       "K",
       "Fenster der vorigen Situation übernehmen",
       {}},
      {Command::kArrange, {Character('L')}, "L", "Fenster in die Rahmen des Bildes anordnen", {}},
      {Command::kUndo, {Character(kCtrlZ)}, "Strg+Z", "Rückgängig", {}},
      {Command::kRedo, {Character(kCtrlY)}, "Strg+Y", "Wiederherstellen", {}},
      {Command::kSave, {Extended(Scan::kF2), Character(kCtrlS)}, "F2, Strg+S", "Speichern", {}},
      {Command::kFindings, {Character('P')}, "P", "Alle Befunde der Prüfung", {}},
      {Command::kHelp, {Extended(Scan::kF1)}, "F1", "Hilfe zu den Tasten", {}},
      {Command::kEnd, {Character(kEscByte), Character(kCtrlC)}, "Esc, Strg+C", "Beenden", {}},
  };
  return commands;
}

const CommandEntry& EntryOf(Command command) {
  const std::vector<CommandEntry>& commands = WorkshopCommands();
  return *std::find_if(commands.begin(), commands.end(),
                       [command](const CommandEntry& entry) { return entry.command == command; });
}

std::optional<Command> CommandOfKey(Key key, ArrowMode mode) {
  const uint8_t code = key.IsExtended() ? key.ScanCode() : UpperCaseLetter(key.Character());
  for (const CommandEntry& entry : WorkshopCommands())
    for (const CommandKey& k : entry.keys)
      if (k.extended == key.IsExtended() && k.code == code && (!k.mode || *k.mode == mode))
        return entry.command;
  return std::nullopt;
}

std::vector<std::string> HelpLines() {
  std::vector<std::string> lines;
  for (const CommandEntry& entry : WorkshopCommands())
    lines.push_back(TwoColumns(entry.keyLabel, 23, entry.help));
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

std::vector<std::string> MenuItems() {
  std::vector<std::string> items;
  for (const CommandEntry& entry : WorkshopCommands())
    items.push_back(TwoColumns(entry.help, 44, entry.keyLabel));
  return items;
}

const std::vector<std::vector<KeySummaryCell>>& KeySummaryLines() {
  using C = Command;
  static const std::vector<std::vector<KeySummaryCell>> lines = {
      {{"Bild ab/auf, 1-9, 0", "Situation wählen", {C::kNextSituation, C::kPreviousSituation}},
       {"Tab, Umschalt+Tab", "Fenster wählen", {C::kNextWindow, C::kPreviousWindow}}},
      {{"Pfeile", "Fenster verschieben", {C::kMoveUp, C::kMoveDown, C::kMoveLeft, C::kMoveRight}},
       {"Umschalt+Pfeile",
        "Größe ändern",
        {C::kShrinkHeight, C::kGrowHeight, C::kShrinkWidth, C::kGrowWidth}}},
      {{"G", "Pfeile: Schieben/Größe umschalten", {C::kToggleArrows}}},
      {{"Enter", "sieben Schritte", {C::kWindowSteps}},
       {"F, N, A", "Farben, Ausrichtung", {C::kTextColours, C::kNameColours, C::kAlignment}}},
      {{"E", "Einstellungen", {C::kSettings}}, {"K", "vorige Situation", {C::kCopyPrevious}}},
      {{"L", "Fenster in die Rahmen des Bildes anordnen", {C::kArrange}}},
      {{"Strg+Z, Strg+Y", "Rückgängig, wieder", {C::kUndo, C::kRedo}},
       {"P", "Befunde", {C::kFindings}}},
      {{"F2, Strg+S", "Speichern (NAME.BAK)", {C::kSave}}, {"Esc", "Beenden", {C::kEnd}}},
      {{"F1", "Hilfe", {C::kHelp}}, {"F10", "Menü aller Befehle", {}}},
  };
  return lines;
}

std::string KeySummary() {
  std::string text;
  for (const std::vector<KeySummaryCell>& line : KeySummaryLines()) {
    text += "  " + Padded(line[0].keys, 22);
    if (line.size() == 1) {
      text += std::string(line[0].what) + "\n";
      continue;
    }
    text += Padded(line[0].what, 22) + Padded(line[1].keys, 19) + line[1].what + "\n";
  }
  return text;
}

}  // namespace kb
