/*
 * One table describes every workshop command with its keys, help text, arrow step and menu place,
 * and the functions here are different views of it. A key press is looked up together with the
 * current arrow mode, while a menu choice is turned back into a command by counting the entries of
 * its group. The help page and the menu follow the order of the table, so moving an entry moves it
 * there too. The short key summary is a second, hand-kept table that refers to the same commands
 * and must be changed along with the first. Texts are kept in UTF-8; help and menu convert them to
 * CP437, the summary does not.
 */
#include "workshop/commands.h"

#include <algorithm>

#include "base/cp437.h"

namespace kb {
namespace {

// The control keys the workshop reads as commands (the terminal layer passes them on as keys).
constexpr uint8_t kCtrlC = 3;
// Tab arrives as the same byte as Ctrl+I, the ninth letter.
constexpr uint8_t kTab = 9;
// A control key's byte is the place of its letter in the alphabet: S is the 19th, Y the 25th and Z
// the 26th.
constexpr uint8_t kCtrlS = 19;
constexpr uint8_t kCtrlY = 25;
constexpr uint8_t kCtrlZ = 26;

// A character key, and an extended key (in both arrow modes unless one is named).
CommandKey Character(uint8_t byte) {
  // Letters must be given in upper case here, because CommandOfKey raises the typed letter before
  // it compares. Without a mode the key is a fallback that counts in every mode.
  return {false, byte, std::nullopt};
}
// Naming a mode ties the key to it and lets it win over an entry that has the same key without a
// mode.
CommandKey Extended(Scan scan, std::optional<ArrowMode> mode = std::nullopt) {
  return {true, static_cast<uint8_t>(scan), mode};
}

// Two texts in CP437 as two columns: the first padded to the width (counted in screen cells).
std::string TwoColumns(const std::string& first, size_t width, const std::string& second) {
  // The conversion has to come first: in CP437 one byte is one cell, so the size of the string can
  // serve as its width.
  std::string text = Cp437FromUtf8(first);
  // At least one blank is added even when the first text fills its column: 23 cells at width 23
  // become 24, so the two texts never run together.
  text.resize(std::max(text.size() + 1, width), ' ');
  return text + Cp437FromUtf8(second);
}

// A UTF-8 text padded with blanks to the width, counted in characters.
std::string Padded(const std::string& utf8, size_t width) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "Größe ändern" has
  // 15 bytes but 12 characters, so at width 22 it gets 10 blanks; going by bytes would give 7 and
  // shift the next column.
  const size_t characters = static_cast<size_t>(std::count_if(
      utf8.begin(), utf8.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
  // The comparison keeps the unsigned subtraction from wrapping round to a huge count. A text as
  // wide as the column or wider comes back unchanged, with no blank after it.
  return utf8 + std::string(width > characters ? width - characters : 0, ' ');
}

}  // namespace

// The table is built on the first call and then shared, so references to its entries, as EntryOf
// returns them, stay valid until the program ends. One key may stand in several entries as long as
// the arrow modes tell them apart; otherwise CommandOfKey takes the first.
const std::vector<CommandEntry>& WorkshopCommands() {
  constexpr ArrowMode kMove = ArrowMode::kMove;
  constexpr ArrowMode kResize = ArrowMode::kResize;
  constexpr ArrowMode kName = ArrowMode::kNameField;
  // Steps on the inside are those that move a window together with its name field; moving the name
  // field alone has its own part.
  constexpr WindowPart kWindow = WindowPart::kInside;
  constexpr WindowPart kCorner = WindowPart::kCorner;
  using G = CommandGroup;
  // An arrow step gives the change in rows first, then in columns, then the part it acts on: {-1,
  // 0, kWindow} is one row up. Entries that are no arrow step leave it empty. Within a group, the
  // order here is also the numbering that CommandAt counts by.
  static const std::vector<CommandEntry> commands = {
      {Command::kNextSituation,
       {Extended(Scan::kPageDown)},
       "Bild ab",
       "Nächste Situation",
       {},
       G::kTemplate,
       "~Nächste Situation"},
      {Command::kPreviousSituation,
       {Extended(Scan::kPageUp)},
       "Bild auf",
       "Vorige Situation",
       {},
       G::kTemplate,
       "~Vorige Situation"},
      {Command::kNextWindow,
       {Character(kTab)},
       "Tab",
       "Nächstes Fenster der Situation",
       {},
       G::kWindow,
       "~Nächstes Fenster"},
      {Command::kPreviousWindow,
       {Extended(Scan::kShiftTab)},
       "Umschalt+Tab",
       "Voriges Fenster der Situation",
       {},
       G::kWindow,
       "~Voriges Fenster"},
      {Command::kMoveUp,
       {Extended(Scan::kUp, kMove)},
       "Pfeil hoch",
       "Fenster mit Namensfeld nach oben",
       ArrowStep{-1, 0, kWindow},
       G::kPlace,
       "Nach ~oben"},
      {Command::kMoveDown,
       {Extended(Scan::kDown, kMove)},
       "Pfeil runter",
       "Fenster mit Namensfeld nach unten",
       ArrowStep{1, 0, kWindow},
       G::kPlace,
       "Nach ~unten"},
      {Command::kMoveLeft,
       {Extended(Scan::kLeft, kMove)},
       "Pfeil links",
       "Fenster mit Namensfeld nach links",
       ArrowStep{0, -1, kWindow},
       G::kPlace,
       "Nach ~links"},
      {Command::kMoveRight,
       {Extended(Scan::kRight, kMove)},
       "Pfeil rechts",
       "Fenster mit Namensfeld nach rechts",
       ArrowStep{0, 1, kWindow},
       G::kPlace,
       "Nach ~rechts"},
      {Command::kShrinkHeight,
       {Extended(Scan::kShiftUp), Extended(Scan::kUp, kResize)},
       "Umschalt+Pfeil hoch",
       "Ecke unten rechts nach oben",
       ArrowStep{-1, 0, kCorner},
       G::kPlace,
       "~Niedriger"},
      {Command::kGrowHeight,
       {Extended(Scan::kShiftDown), Extended(Scan::kDown, kResize)},
       "Umschalt+Pfeil runter",
       "Ecke unten rechts nach unten",
       ArrowStep{1, 0, kCorner},
       G::kPlace,
       "~Höher"},
      {Command::kShrinkWidth,
       {Extended(Scan::kShiftLeft), Extended(Scan::kLeft, kResize)},
       "Umschalt+Pfeil links",
       "Ecke unten rechts nach links",
       ArrowStep{0, -1, kCorner},
       G::kPlace,
       "~Schmaler"},
      {Command::kGrowWidth,
       {Extended(Scan::kShiftRight), Extended(Scan::kRight, kResize)},
       "Umschalt+Pfeil rechts",
       "Ecke unten rechts nach rechts",
       ArrowStep{0, 1, kCorner},
       G::kPlace,
       "~Breiter"},
      {Command::kMoveNameUp,
       {Extended(Scan::kUp, kName)},
       "Pfeil hoch",
       "Namensfeld allein nach oben (Modus Namensfeld)",
       ArrowStep{-1, 0, WindowPart::kNameField},
       G::kPlace,
       "Namensfeld ~aufwärts"},
      {Command::kMoveNameDown,
       {Extended(Scan::kDown, kName)},
       "Pfeil runter",
       "Namensfeld allein nach unten (Modus Namensfeld)",
       ArrowStep{1, 0, WindowPart::kNameField},
       G::kPlace,
       "Namensfeld abwär~ts"},
      {Command::kMoveNameLeft,
       {Extended(Scan::kLeft, kName)},
       "Pfeil links",
       "Namensfeld allein nach links (Modus Namensfeld)",
       ArrowStep{0, -1, WindowPart::kNameField},
       G::kPlace,
       "Namensfeld nach lin~ks"},
      {Command::kMoveNameRight,
       {Extended(Scan::kRight, kName)},
       "Pfeil rechts",
       "Namensfeld allein nach rechts (Modus Namensfeld)",
       ArrowStep{0, 1, WindowPart::kNameField},
       G::kPlace,
       "Namensfeld nach r~echts"},
      {Command::kNameEndLeft,
       {Extended(Scan::kShiftLeft, kName)},
       "Umschalt+Pfeil links",
       "Ende des Namensfeldes nach links (Modus Namensfeld)",
       ArrowStep{0, -1, WindowPart::kNameEnd},
       G::kPlace,
       "Namensfeld: En~de nach links"},
      {Command::kNameEndRight,
       {Extended(Scan::kShiftRight, kName)},
       "Umschalt+Pfeil rechts",
       "Ende des Namensfeldes nach rechts (Modus Namensfeld)",
       ArrowStep{0, 1, WindowPart::kNameEnd},
       G::kPlace,
       "Namensfeld: Ende nach re~chts"},
      {Command::kToggleArrows,
       {Character('G')},
       "G",
       "Pfeiltasten: Schieben / Größe / Namensfeld",
       {},
       G::kPlace,
       "~Pfeile umschalten"},
      {Command::kWindowSteps,
       {Character(kEnterByte)},
       "Enter",
       "Fenster in sieben Schritten festlegen",
       {},
       G::kWindow,
       "~Sieben Schritte"},
      {Command::kTextColours,
       {Character('F')},
       "F",
       "Textfarbe des Fensters",
       {},
       G::kWindow,
       "~Textfarbe"},
      {Command::kNameColours,
       {Character('N')},
       "N",
       "Farbe des Namens",
       {},
       G::kWindow,
       "Namens~farbe"},
      {Command::kAlignment,
       {Character('A')},
       "A",
       "Ausrichtung des Namens",
       {},
       G::kWindow,
       "~Ausrichtung"},
      {Command::kSettings,
       {Character('E')},
       "E",
       "Allgemeine Einstellungen, Anzahl der User",
       {},
       G::kTemplate,
       "Allgemeine ~Einstellungen"},
      {Command::kCopyPrevious,
       {Character('K')},
       "K",
       "Fenster der vorigen Situation übernehmen",
       {},
       G::kTemplate,
       "~Kopie der vorigen Situation"},
      {Command::kArrange,
       {Character('L')},
       "L",
       "Fenster in die Rahmen des Bildes anordnen",
       {},
       G::kTemplate,
       "Fenster ~anordnen"},
      {Command::kUndo, {Character(kCtrlZ)}, "Strg+Z", "Rückgängig", {}, G::kEdit, "~Rückgängig"},
      {Command::kRedo,
       {Character(kCtrlY)},
       "Strg+Y",
       "Wiederherstellen",
       {},
       G::kEdit,
       "~Wiederherstellen"},
      {Command::kSave,
       {Extended(Scan::kF2), Character(kCtrlS)},
       "F2, Strg+S",
       "Speichern",
       {},
       G::kFile,
       "~Speichern"},
      {Command::kFindings,
       {Character('P')},
       "P",
       "Alle Befunde der Prüfung",
       {},
       G::kTemplate,
       "~Prüfung: alle Befunde"},
      {Command::kHelp,
       {Extended(Scan::kF1)},
       "F1",
       "Hilfe zu den Tasten",
       {},
       G::kHelp,
       "~Tasten der Werkstatt"},
      {Command::kEnd,
       {Character(kEscByte), Character(kCtrlC)},
       "Esc, Strg+C",
       "Beenden",
       {},
       G::kFile,
       "~Beenden"},
  };
  return commands;
}

// The command must have an entry in the table, because the search result is dereferenced without a
// test. A new Command therefore needs its entry before anything asks for it here.
const CommandEntry& EntryOf(Command command) {
  const std::vector<CommandEntry>& commands = WorkshopCommands();
  return *std::find_if(commands.begin(), commands.end(),
                       [command](const CommandEntry& entry) { return entry.command == command; });
}

// The table is walked twice, first for keys tied to the mode, then for keys without one. In the
// name field mode Shift+Left thus gives kNameEndLeft although kShrinkWidth stands earlier with the
// same key, while Shift+Up has no entry for that mode and falls back to kShrinkHeight.
std::optional<Command> CommandOfKey(Key key, ArrowMode mode) {
  // Only characters are raised to upper case, so g and G are one command. Scan codes stay as they
  // are, and comparing the extended flag as well keeps a scan code from matching a character of
  // the same value.
  const uint8_t code = key.IsExtended() ? key.ScanCode() : UpperCaseLetter(key.Character());
  // A key named for the mode comes before the same key named for every mode.
  for (const bool ofTheMode : {true, false})
    for (const CommandEntry& entry : WorkshopCommands())
      for (const CommandKey& k : entry.keys)
        if (k.extended == key.IsExtended() && k.code == code &&
            (ofTheMode ? k.mode == mode : !k.mode))
          return entry.command;
  // The digits and F10 end here too: the help names them, but they have no entry in the table.
  return std::nullopt;
}

// The first lines come from the table, so a new command shows up without a change here. The lines
// after the loop describe keys and mouse actions that the table does not hold, or add hints, and
// must be kept up by hand.
std::vector<std::string> HelpLines() {
  std::vector<std::string> lines;
  for (const CommandEntry& entry : WorkshopCommands())
    lines.push_back(TwoColumns(entry.keyLabel, 23, entry.help));
  // The width of 23 matches the lines from the table, whose longest labels have 21 characters, so
  // all the explanations start in one column.
  lines.push_back(TwoColumns("1-9, 0", 23, "Situation 1-9, 0 für 10"));
  lines.push_back(TwoColumns("F10", 23, "Menüleiste: jeder Befehl, nach Gruppen geordnet"));
  lines.push_back("");
  lines.push_back(TwoColumns("Maus: Klick", 23, "Fenster oder Namensfeld wählen"));
  lines.push_back(TwoColumns("Noch ein Klick", 23, "auf dieselbe Stelle: das Fenster darunter"));
  lines.push_back(
      TwoColumns("Klick auf Knöpfe", 23, "Antworten, Menüeinträge, F1 Hilfe in Zeile 25"));
  lines.push_back(TwoColumns("Ziehen im Fenster", 23, "Fenster mit Namensfeld verschieben"));
  lines.push_back(TwoColumns("Ziehen an der Ecke", 23, "unten rechts: Größe ändern"));
  lines.push_back(TwoColumns("Ziehen am Namensfeld", 23, "innen: Namensfeld allein verschieben"));
  // The two leading blanks mark this line as a detail of the one above and count towards the
  // width.
  lines.push_back(TwoColumns("  erste/letzte Zelle", 23, "nur Anfang/Ende des Namensfeldes"));
  lines.push_back(TwoColumns("Mausrad", 23, "Situationen blättern"));
  lines.push_back("");
  lines.push_back(TwoColumns("G", 23, "wenn Umschalt+Pfeil nicht ankommt (Linux-Konsole)"));
  lines.push_back(TwoColumns("Esc", 23, "schließt diese Hilfe"));
  return lines;
}

// The predicate is asked once for each command while the menu is built and its answer is stored,
// so the menu must be built anew when the state behind it changes.
std::vector<MenuGroup> CommandMenu(const std::function<bool(Command)>& applies) {
  std::vector<MenuGroup> groups;
  // The titles must stand in the order of the CommandGroup values, because the loop below uses the
  // group's number as the index. A new group needs its title here, or its entries would be written
  // past the end.
  for (const char* title : {"~Datei", "~Bearbeiten", "~Fenster", "~Lage", "~Template", "~Hilfe"})
    groups.push_back({Cp437FromUtf8(title), {}});
  // A command that does not apply is still entered, only with a false flag. Leaving it out would
  // shift the entries after it, and CommandAt, which counts all of a group's commands, would
  // return the wrong one.
  for (const CommandEntry& entry : WorkshopCommands())
    groups[static_cast<size_t>(entry.group)].entries.push_back(
        {Cp437FromUtf8(entry.menuLabel), Cp437FromUtf8(entry.keyLabel), applies(entry.command)});
  return groups;
}

// This is the inverse of CommandMenu: both walk the same table in the same order, so a place in
// the menu leads back to its command.
std::optional<Command> CommandAt(MenuPlace place) {
  int entry = 0;
  for (const CommandEntry& e : WorkshopCommands()) {
    if (static_cast<int>(e.group) != place.group) continue;
    // The counter grows only for entries of the wanted group. For entry 1 of the file group, kSave
    // is compared as 0 and passed over, then kEnd is compared as 1 and returned.
    if (entry++ == place.entry) return e.command;
  }
  // A group without commands, a negative entry or one past the group's end gets here.
  return std::nullopt;
}

const std::vector<std::vector<KeySummaryCell>>& KeySummaryLines() {
  using C = Command;
  // Each line holds one or two cells, as KeySummary lays out no more than two. A cell may stand
  // for several commands, and each command of the main table appears in exactly one cell. F10
  // opens the menu and is no command, so its list is empty.
  static const std::vector<std::vector<KeySummaryCell>> lines = {
      {{"Bild ab/auf, 1-9, 0", "Situation wählen", {C::kNextSituation, C::kPreviousSituation}},
       {"Tab, Umschalt+Tab", "Fenster wählen", {C::kNextWindow, C::kPreviousWindow}}},
      {{"Pfeile", "Fenster verschieben", {C::kMoveUp, C::kMoveDown, C::kMoveLeft, C::kMoveRight}},
       {"Umschalt+Pfeile",
        "Größe ändern",
        {C::kShrinkHeight, C::kGrowHeight, C::kShrinkWidth, C::kGrowWidth}}},
      {{"G", "Pfeile: Schieben, Größe, Namensfeld", {C::kToggleArrows}}},
      {{"Modus Namensfeld",
        "Pfeile: Feld allein, Umschalt+links/rechts: sein Ende",
        {C::kMoveNameUp, C::kMoveNameDown, C::kMoveNameLeft, C::kMoveNameRight, C::kNameEndLeft,
         C::kNameEndRight}}},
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

// The result stays in UTF-8, unlike the help lines, which is why the padding counts characters and
// not bytes.
std::string KeySummary() {
  std::string text;
  for (const std::vector<KeySummaryCell>& line : KeySummaryLines()) {
    text += "  " + Padded(line[0].keys, 22);
    // A lone cell is written without padding, so its text may run on past the 22 columns that a
    // first cell has when a second one follows.
    if (line.size() == 1) {
      text += std::string(line[0].what) + "\n";
      continue;
    }
    // With the indent of 2 and the widths 22, 22 and 19, the second cell's explanation starts
    // after 65 characters, as long as no text is wider than its column.
    text += Padded(line[0].what, 22) + Padded(line[1].keys, 19) + line[1].what + "\n";
  }
  return text;
}

}  // namespace kb
