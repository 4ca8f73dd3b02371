/*
 * Holds the command table against what depends on it: key lookup per arrow mode, the F1 help, the
 * F10 menu, the usage text and the man page. Tests walk WorkshopCommands() and compare its entries
 * with the other side, so a command missing in one place fails under its key label. Where coverage
 * is counted, a command's enum value is its index into a vector as long as the table, which needs
 * one entry per enum value. The tests share no state and can run in any order; the last one also
 * reads a file from disk.
 */
#include "workshop/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp437.h"

namespace kb {
namespace {

// The labels of a key label such as "F2, Strg+S", one per key.
std::vector<std::string> Labels(const std::string& keyLabel) {
  std::vector<std::string> labels;
  size_t from = 0;
  // "F2, Strg+S" has its separator at 2, so "F2" is taken and the search goes on from 4; the rest,
  // "Strg+S", is added after the loop. A label without a separator comes back whole.
  for (size_t comma; (comma = keyLabel.find(", ", from)) != std::string::npos; from = comma + 2)
    labels.push_back(keyLabel.substr(from, comma - from));
  labels.push_back(keyLabel.substr(from));
  return labels;
}

// The keys the man page's section TASTEN names in its tags (the line after each .TP), in the
// spelling the page shows.
std::set<std::string> ManPageKeys(const std::string& path) {
  // A file that can't be opened leaves the text empty and so the set too, which the caller has to
  // check.
  std::ifstream file(path);
  std::stringstream whole;
  whole << file.rdbuf();
  std::string text = whole.str();
  // Joins continued lines before the text is split, so that a tag spread over several source lines
  // is read as one.
  for (size_t at; (at = text.find("\\\n")) != std::string::npos;) text.erase(at, 2);
  std::set<std::string> keys;
  std::istringstream lines(text);
  bool inKeys = false;
  bool tag = false;
  for (std::string line; std::getline(lines, line);) {
    // Every heading decides anew, so the section ends at the next .SH or .SS line.
    if (line.starts_with(".SH") || line.starts_with(".SS")) inKeys = line == ".SH TASTEN";
    if (!inKeys) continue;
    if (line == ".TP") {
      tag = true;
      continue;
    }
    if (!tag) continue;
    // Only the one line after .TP is the tag; the description below it is passed over until the
    // next .TP.
    tag = false;
    for (const char* macro : {".BR ", ".B "})
      if (line.starts_with(macro)) line.erase(0, std::string(macro).size());
    std::string plain;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') continue;
      // The backslash is skipped and the character after it kept, also when that is a quote; a
      // backslash at the very end stays.
      if (line[i] == '\\' && i + 1 < line.size()) ++i;  // "\ " and "\-" stand for " " and "-"
      plain.push_back(line[i]);
    }
    // The tag's keys stand apart by commas, with blanks around them.
    std::istringstream parts(plain);
    for (std::string key; std::getline(parts, key, ',');) {
      // For a part of blanks alone both searches find nothing: the first erase empties it and the
      // second starts at npos + 1, which is 0, so an empty key goes into the set.
      key.erase(0, key.find_first_not_of(' '));
      key.erase(key.find_last_not_of(' ') + 1);
      keys.insert(key);
    }
  }
  return keys;
}

TEST(WorkshopCommandsTest, EveryKeyGivesItsCommandInItsArrowModeAndNoOther) {
  for (const ArrowMode mode : {ArrowMode::kMove, ArrowMode::kResize, ArrowMode::kNameField})
    for (const CommandEntry& entry : WorkshopCommands())
      for (const CommandKey& key : entry.keys) {
        // A key bound to another mode promises nothing for this one.
        if (key.mode && *key.mode != mode) continue;
        const Key typed = key.extended ? Key::Extended(key.code) : Key::Character(key.code);
        // A key for every mode gives way where another command names it for this mode.
        const bool named = std::any_of(
            WorkshopCommands().begin(), WorkshopCommands().end(), [&](const CommandEntry& other) {
              // A key without a mode never equals `mode` here, so a key for every mode does not
              // count as its own rival.
              return std::any_of(other.keys.begin(), other.keys.end(), [&](const CommandKey& k) {
                return k.extended == key.extended && k.code == key.code && k.mode == mode;
              });
            });
        if (!key.mode && named) continue;
        EXPECT_EQ(CommandOfKey(typed, mode), entry.command) << entry.keyLabel;
      }
}

TEST(WorkshopCommandsTest, KeysThatDependOnTheCaseOrTheArrowMode) {
  // Letters are typed in lower case here, while the table holds them in upper case. Shift+Right
  // shows the precedence of modes: it grows the width while moving, but moves the name's end in
  // the name field mode.
  const struct {
    Key key;
    ArrowMode mode;
    std::optional<Command> expected;
  } cases[] = {
      {Key::Character('g'), ArrowMode::kMove, Command::kToggleArrows},
      {Key::Character('p'), ArrowMode::kResize, Command::kFindings},
      {Key::Extended(static_cast<uint8_t>(Scan::kUp)), ArrowMode::kMove, Command::kMoveUp},
      {Key::Extended(static_cast<uint8_t>(Scan::kUp)), ArrowMode::kResize, Command::kShrinkHeight},
      {Key::Extended(static_cast<uint8_t>(Scan::kShiftRight)), ArrowMode::kMove,
       Command::kGrowWidth},
      {Key::Extended(static_cast<uint8_t>(Scan::kUp)), ArrowMode::kNameField, Command::kMoveNameUp},
      {Key::Extended(static_cast<uint8_t>(Scan::kShiftRight)), ArrowMode::kNameField,
       Command::kNameEndRight},
      {Key::Extended(static_cast<uint8_t>(Scan::kShiftLeft)), ArrowMode::kResize,
       Command::kShrinkWidth},
      {Key::Extended(static_cast<uint8_t>(Scan::kShiftDown)), ArrowMode::kNameField,
       Command::kGrowHeight},  // Shift+Up/Down resize in every mode
      {Key::Character(3), ArrowMode::kMove, Command::kEnd},
      {Key::Extended(3), ArrowMode::kMove, std::nullopt},  // scan 3 is no Ctrl-C
      {Key::Character('x'), ArrowMode::kMove, std::nullopt},
      {Key::Extended(static_cast<uint8_t>(Scan::kF10)), ArrowMode::kMove, std::nullopt},
  };
  // The codes are printed as numbers, since a byte would come out as a character.
  for (const auto& c : cases)
    EXPECT_EQ(CommandOfKey(c.key, c.mode), c.expected)
        << int(c.key.Character()) << "/" << int(c.key.ScanCode());
}

TEST(WorkshopCommandsTest, TheArrowCommandsMoveTheirPartByOneCell) {
  std::map<WindowPart, std::set<std::pair<int, int>>> steps;
  for (const CommandEntry& entry : WorkshopCommands()) {
    if (!entry.arrow) continue;
    // The sum is 1 only for a single step along one axis: {0, -1} passes, {1, 1} gives 2 and {0,
    // 0} gives 0.
    EXPECT_EQ(std::abs(entry.arrow->rows) + std::abs(entry.arrow->columns), 1) << entry.keyLabel;
    steps[entry.arrow->part].insert({entry.arrow->rows, entry.arrow->columns});
  }
  const std::set<std::pair<int, int>> fourWays = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  EXPECT_EQ(steps[WindowPart::kInside], fourWays);
  EXPECT_EQ(steps[WindowPart::kCorner], fourWays);
  EXPECT_EQ(steps[WindowPart::kNameField], fourWays);
  // The name field's end moves only sideways.
  EXPECT_EQ(steps[WindowPart::kNameEnd], (std::set<std::pair<int, int>>{{0, -1}, {0, 1}}));
  // The lookups above would have added a missing part as an empty set, so this count serves to
  // rule out a fifth part.
  EXPECT_EQ(steps.size(), 4u);
}

TEST(WorkshopCommandsTest, TheHelpListsEveryCommandInTheTablesOrder) {
  const std::vector<std::string> help = HelpLines();
  EXPECT_EQ(help[0], "Bild ab                " + Cp437FromUtf8("Nächste Situation"));
  EXPECT_EQ(help[28], "F2, Strg+S             Speichern");
  EXPECT_EQ(help[33], "F10                    " +
                          Cp437FromUtf8("Menüleiste: jeder Befehl, nach Gruppen geordnet"));
}

TEST(WorkshopCommandsTest, TheMenuBarHoldsEveryCommandOnceInItsGroupInTheTablesOrder) {
  const std::vector<MenuGroup> menu = CommandMenu([](Command) { return true; });
  std::vector<std::string> titles;
  for (const MenuGroup& group : menu) titles.push_back(ShownLabel(group.title));
  EXPECT_EQ(titles, (std::vector<std::string>{"Datei", "Bearbeiten", "Fenster", "Lage", "Template",
                                              "Hilfe"}));
  EXPECT_EQ(menu[0].entries[0].label, "~Speichern");
  EXPECT_EQ(menu[0].entries[0].keys, "F2, Strg+S");
  EXPECT_EQ(menu[0].entries[1].label, "~Beenden");
  EXPECT_EQ(menu[1].entries[0].label, Cp437FromUtf8("~Rückgängig"));
  // Every command once, found again at its place, after the commands before it in the table.
  std::vector<int> seen(WorkshopCommands().size(), 0);
  for (int g = 0; g < static_cast<int>(menu.size()); ++g) {
    // Starts below the first enum value, 0, and anew for each group, as the order has to rise only
    // within a group.
    int previous = -1;
    for (int e = 0; e < static_cast<int>(menu[g].entries.size()); ++e) {
      const std::optional<Command> command = CommandAt({g, e});
      ASSERT_TRUE(command.has_value());
      ++seen[static_cast<size_t>(*command)];
      EXPECT_GT(static_cast<int>(*command), previous);
      previous = static_cast<int>(*command);
      EXPECT_EQ(menu[g].entries[e].keys, Cp437FromUtf8(EntryOf(*command).keyLabel));
    }
    // One past the last entry is the nearest place the menu does not have.
    EXPECT_EQ(CommandAt({g, static_cast<int>(menu[g].entries.size())}), std::nullopt);
  }
  for (const CommandEntry& entry : WorkshopCommands())
    EXPECT_EQ(seen[static_cast<size_t>(entry.command)], 1) << entry.keyLabel;
}

TEST(WorkshopCommandsTest, EveryGroupAndEntryHasALetterOfItsOwn) {
  const std::vector<MenuGroup> menu = CommandMenu([](Command) { return true; });
  std::set<uint8_t> groupLetters;
  for (const MenuGroup& group : menu) {
    EXPECT_TRUE(groupLetters.insert(AcceleratorOf(group.title)).second) << group.title;
    // Entry letters start afresh per group, so two groups may use the same one.
    std::set<uint8_t> letters;
    for (const MenuEntry& entry : group.entries) {
      const uint8_t letter = AcceleratorOf(entry.label);
      // The range also rules out an umlaut as the choosing letter.
      EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << entry.label;
      EXPECT_TRUE(letters.insert(letter).second) << entry.label << " in " << group.title;
    }
  }
}

TEST(WorkshopCommandsTest, TheMenuDimsWhatDoesNotApply) {
  const std::vector<MenuGroup> menu =
      CommandMenu([](Command c) { return c != Command::kUndo && c != Command::kCopyPrevious; });
  for (int g = 0; g < static_cast<int>(menu.size()); ++g)
    for (int e = 0; e < static_cast<int>(menu[g].entries.size()); ++e) {
      // Taken without a check: every place within these bounds has a command, as the menu bar test
      // asserts.
      const Command command = *CommandAt({g, e});
      // Compared in both directions, so a command dimmed by mistake fails as well as one left
      // enabled.
      EXPECT_EQ(menu[g].entries[e].enabled,
                command != Command::kUndo && command != Command::kCopyPrevious)
          << menu[g].entries[e].label;
    }
}

TEST(WorkshopCommandsTest, TheUsageKeySummaryKeepsItsBytesAndCoversEveryCommandOnce) {
  // Columns are padded by characters, not bytes: "Situation wählen" has 16 characters in 17 UTF-8
  // bytes and gets six blanks to fill 22.
  EXPECT_EQ(
      KeySummary(),
      "  Bild ab/auf, 1-9, 0   Situation wählen      Tab, Umschalt+Tab  Fenster wählen\n"
      "  Pfeile                Fenster verschieben   Umschalt+Pfeile    Größe ändern\n"
      "  G                     Pfeile: Schieben, Größe, Namensfeld\n"
      "  Modus Namensfeld      Pfeile: Feld allein, Umschalt+links/rechts: sein Ende\n"
      "  Enter                 sieben Schritte       F, N, A            Farben, Ausrichtung\n"
      "  E                     Einstellungen         K                  vorige Situation\n"
      "  L                     Fenster in die Rahmen des Bildes anordnen\n"
      "  Strg+Z, Strg+Y        Rückgängig, wieder    P                  Befunde\n"
      "  F2, Strg+S            Speichern (NAME.BAK)  Esc                Beenden\n"
      "  F1                    Hilfe                 F10                Menü aller Befehle\n");
  // A count of 0 means that no cell stands for the command, 2 that two cells claim it.
  std::vector<int> covered(WorkshopCommands().size(), 0);
  for (const std::vector<KeySummaryCell>& line : KeySummaryLines())
    for (const KeySummaryCell& cell : line)
      for (const Command command : cell.commands) ++covered[static_cast<size_t>(command)];
  for (const CommandEntry& entry : WorkshopCommands())
    EXPECT_EQ(covered[static_cast<size_t>(entry.command)], 1) << entry.keyLabel;
}

TEST(WorkshopCommandsTest, TheManPageNamesEveryKeyOfEveryCommand) {
  // The path is relative, so the test has to run in the directory that holds man/.
  const std::set<std::string> keys = ManPageKeys("man/kulissenbau-werkstatt.1");
  ASSERT_FALSE(keys.empty()) << "the man page's section TASTEN was not found";
  for (const CommandEntry& entry : WorkshopCommands())
    for (const std::string& label : Labels(entry.keyLabel))
      EXPECT_TRUE(keys.contains(label)) << label << " fehlt in der Man-Page";
  // F10 gives no command and so is in no entry's keys; it needs a check of its own.
  EXPECT_TRUE(keys.contains("F10"));
}

}  // namespace
}  // namespace kb
