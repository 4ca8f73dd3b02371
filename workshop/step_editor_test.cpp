/*
 * Drives the step editor with scripted keys and checks the screens it draws, its return value and
 * the entry it hands back. A test queues keys on the host and calls Run, which ends when the
 * editor returns or the script is empty; in the second case the last screen kept is the one
 * waiting for a key. Layout rows are compared with a screen drawn through a second console, while
 * rows 24 and 25 are compared as text. Host, record and entry live as long as one test, so a loop
 * over cases clears the kept screens and relies on each script being used up.
 */
#include "workshop/step_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "chat/composer.h"
#include "console/colours.h"
#include "testing/sample_records.h"
#include "testing/scratch_folder.h"
#include "testing/scripted_host.h"
#include "widgets/colours.h"
#include "workshop/edits.h"

namespace kb {
namespace {

// The scripted host that keeps every screen shown, with its cursor.
class ScreenKeepingHost : public ScriptedHost {
 public:
  // The base class still gets each screen, and the copy stored here is not touched by later
  // drawing, so a test can look back at earlier steps.
  void Show(const ScreenView& view) override {
    ScriptedHost::Show(view);
    shown.push_back({view.screen, view.cursor});
  }
  struct Shown {
    Screen screen;
    Position cursor;
  };
  std::vector<Shown> shown;
};

// The text of one row of a screen, without the blanks at its end.
std::string RowText(const Screen& screen, int row) {
  // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased. Blanks at the front stay, which is why the expected rows begin with one.
  std::string text;
  for (const Cell& cell : screen.Row(row)) text.push_back(static_cast<char>(cell.Glyph()));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Puts the entry into an array so that one EXPECT_EQ compares and prints all twelve values; the
// order is that of the initialisers in RoomyRecord.
std::array<int, 12> Fields(const WindowLayout& e) {
  return {e.Left,      e.Top,     e.Right,   e.Bottom,         e.TextForeground, e.TextBackground,
          e.NameStart, e.NameEnd, e.NameRow, e.NameForeground, e.NameBackground, e.NameAlignment};
}

// Situation 2 with window 1 at (5,3)-(30,12), its name field in row 14 from 10 to 40, and
// window 2 beside it.
TemplateRecord RoomyRecord() {
  // The gaps leave room for the moves in the tests: window 1 can shift a few cells before it
  // reaches column 45, and rows 13 and 14 lie below both windows.
  TemplateRecord record = SoundRecord(3);
  WindowEntry(record, 2, 1) = {5, 3, 30, 12, 14, 1, 10, 40, 14, 15, 4, 1};
  WindowEntry(record, 2, 2) = {45, 3, 70, 12, 0, 7, 50, 70, 15, 10, 0, 3};
  return record;
}

class StepEditorTest : public ::testing::Test {
 protected:
  // The body runs after the members are built, so the scratch folder stands by then, and the
  // screens are written before a test draws anything.
  StepEditorTest() { ScratchFolder::WriteScreens("TEST"); }

  // Runs the steps on window 1 of situation 2 with the keys queued; nothing when the script
  // ran out before the steps ended (the last screen shown is then the one waiting for a key).
  std::optional<bool> Run(StepsToRun steps = StepsToRun::kAll) {
    // The host's exception passes through RunStepEditor before it copies its result back, so entry
    // keeps its old values here just as it does after Esc.
    try {
      return RunStepEditor(console, view, record, 2, 1, steps, entry);
    } catch (const ScriptEnded&) {
      return std::nullopt;
    }
  }
  // The screen as the view draws the record with window 1 of situation 2 being e, marked so.
  Screen Expected(const WindowLayout& e, MarkedParts parts) {
    // A host of its own keeps this drawing out of the screens under test. Only DrawEditing runs
    // here, without the prompt, so rows 24 and 25 of the result are no model for the editor's.
    ScriptedHost otherHost;
    Console other(otherHost);
    WorkshopView otherView(other, "TEST");
    otherView.DrawEditing(ReplaceWindow(record, 2, 1, e), 2, 1, parts);
    CellMemory cells;
    other.CopyCellsTo(cells);
    return cells.screen;
  }
  // Needs at least one screen shown since the last clear, and the reference holds only until the
  // next screen is kept or the list is cleared.
  const Screen& Last() const { return host.shown.back().screen; }
  // Whether rows 1-23 of the last screen shown are the ones given.
  void ExpectLayoutRows(const Screen& expected) const {
    // ASSERT_EQ leaves this helper at the first differing cell, which spares a flood of failures;
    // the calling test goes on.
    for (int row = 1; row <= kLastLayoutRow; ++row)
      for (int column = 1; column <= kColumns; ++column)
        ASSERT_EQ(Last().At(row, column), expected.At(row, column)) << row << "," << column;
  }

  // The order of these members matters: the console is built on the host, the view on the console,
  // and entry is read from record.
  ScratchFolder folder;
  ScreenKeepingHost host;
  Console console{host};
  WorkshopView view{console, "TEST"};
  TemplateRecord record = RoomyRecord();
  WindowLayout entry = WindowEntry(record, 2, 1);
};

// Each case stops in the middle of a step, with no Enter after the last cursor keys, so the screen
// compared is the live one and not a choice already taken.
TEST_F(StepEditorTest, EveryStepShowsTheWindowAndNameFieldAsTheyWillBeOverTheSampleChat) {
  const WindowLayout e = WindowEntry(RoomyRecord(), 2, 1);
  // Builds the expected entry from the untouched one, so a case names only the fields its keys
  // should change.
  auto with = [&e](auto change) {
    WindowLayout changed = e;
    change(changed);
    return changed;
  };
  // The same default value that PartsMarked returns for the corner and name position steps.
  const MarkedParts all{};
  const struct {
    const char* what;
    void (*keys)(ScriptedHost&);
    WindowLayout shown;
    MarkedParts parts;
    const char* row24;  // UTF-8
    const char* row25;  // UTF-8
  } cases[] = {
      {"the top-left moves the frame at once",
       [](ScriptedHost& h) { h.Scan(Scan::kRight, 2).Scan(Scan::kDown); },
       with([](WindowLayout& x) { x.Left = 7, x.Top = 4; }), all,
       "Wähle die Position der linken oberen Ecke des Fensters.",
       " Schritt 1/7  Situation 2 Fenster 1  (7,4)-(30,12) Name Z14 10-40"},
      {"a top-left past the old corner shows the window of one cell it will be",
       [](ScriptedHost& h) { h.Scan(Scan::kEnd).Scan(Scan::kDown); },
       with([](WindowLayout& x) { x.Left = 80, x.Top = 4, x.Right = 80, x.Bottom = 4; }), all,
       "Wähle die Position der linken oberen Ecke des Fensters.",
       " Schritt 1/7  Situation 2 Fenster 1  (80,4)-(80,4) Name Z14 10-40"},
      {"the corner starts at the old one while it lies right of and below the top-left",
       [](ScriptedHost& h) { h.Scan(Scan::kRight, 2).Enter(); },
       with([](WindowLayout& x) { x.Left = 7; }), all,
       "Wähle die Position der rechten unteren Ecke des Fensters.",
       " Schritt 2/7  Situation 2 Fenster 1  (7,3)-(30,12) Name Z14 10-40"},
      {"else at the top-left", [](ScriptedHost& h) { h.Scan(Scan::kPageDown).Enter(); },
       with([](WindowLayout& x) { x.Top = 23, x.Right = 5, x.Bottom = 23; }), all,
       "Wähle die Position der rechten unteren Ecke des Fensters.",
       " Schritt 2/7  Situation 2 Fenster 1  (5,23)-(5,23) Name Z14 10-40"},
      {"a corner left of the old top-left",
       [](ScriptedHost& h) { h.Scan(Scan::kRight, 30).Enter(); },
       with([](WindowLayout& x) { x.Left = 35, x.Right = 35, x.Bottom = 3; }), all,
       "Wähle die Position der rechten unteren Ecke des Fensters.",
       " Schritt 2/7  Situation 2 Fenster 1  (35,3)-(35,3) Name Z14 10-40"},
      {"the corner moves live",
       [](ScriptedHost& h) { h.Enter().Scan(Scan::kLeft, 3).Scan(Scan::kUp); },
       with([](WindowLayout& x) { x.Right = 27, x.Bottom = 11; }), all,
       "Wähle die Position der rechten unteren Ecke des Fensters.",
       " Schritt 2/7  Situation 2 Fenster 1  (5,3)-(27,11) Name Z14 10-40"},
      {"the text colours on the sample chat, the frame unmarked",
       [](ScriptedHost& h) { h.Enter().Enter().Scan(Scan::kRight).Scan(Scan::kUp); },
       with([](WindowLayout& x) { x.TextForeground = 15, x.TextBackground = 2; }),
       {.frame = false},
       "Wähle die Farbe der Schrift mit den Cursortasten.",
       " Schritt 3/7  Situation 2 Fenster 1  Schrift (v:15,h:2)"},
      {"a name start past the old end takes the end along",
       [](ScriptedHost& h) { h.Enter().Enter().Enter().Scan(Scan::kRight, 35).Scan(Scan::kUp); },
       with([](WindowLayout& x) { x.NameStart = 45, x.NameEnd = 45, x.NameRow = 13; }), all,
       "Wähle den Anfang des Namensfeldes.",
       " Schritt 4/7  Situation 2 Fenster 1  (5,3)-(30,12) Name Z13 45-45"},
      {"the name end moves in the name row only",
       [](ScriptedHost& h) {
         // Four Enters lead to step 5, and four times left takes the end from 40 to 36. The three
         // downs change only ApplyKey's local copy of the row, so row 14 must stay.
         h.Enter().Enter().Enter().Enter().Scan(Scan::kLeft, 4).Scan(Scan::kDown, 3);
       },
       with([](WindowLayout& x) { x.NameEnd = 36; }), all, "Wähle das Ende des Namensfeldes.",
       " Schritt 5/7  Situation 2 Fenster 1  (5,3)-(30,12) Name Z14 10-36"},
      {"the name colours on the sample name, left unmarked",
       [](ScriptedHost& h) {
         // Five Enters lead to step 6; left takes the foreground from 15 to 14 and down the
         // background from 4 to 3.
         h.Enter().Enter().Enter().Enter().Enter().Scan(Scan::kLeft).Scan(Scan::kDown);
       },
       with([](WindowLayout& x) { x.NameForeground = 14, x.NameBackground = 3; }),
       {.sampleName = false},
       "Wähle die Farbe des Namensfeldes mit den Cursortasten.",
       " Schritt 6/7  Situation 2 Fenster 1  Name (v:14,h:3)"},
      {"the alignment moves the sample name",
       [](ScriptedHost& h) {
         // Six Enters lead to step 7, where two rights take the alignment from 1 by way of 2 to 3.
         h.Enter().Enter().Enter().Enter().Enter().Enter().Scan(Scan::kRight, 2);
       },
       with([](WindowLayout& x) { x.NameAlignment = 3; }),
       {.sampleName = false},
       "Wähle die Ausrichtung des Namensfeldes.",
       " Schritt 7/7  Situation 2 Fenster 1  Aktuelle Ausrichtung: [Rechtsbündig]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.shown.clear();
    entry = e;
    c.keys(host);
    // Nothing returned means that the editor was still asking for a key, so neither the last step
    // nor an Esc ended it.
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(RowText(Last(), 24), " " + Cp437FromUtf8(c.row24));
    EXPECT_EQ(RowText(Last(), 25), Cp437FromUtf8(c.row25));
    ExpectLayoutRows(Expected(c.shown, c.parts));
    EXPECT_EQ(Fields(entry), Fields(e)) << "nothing is taken before the last step";
  }
}

TEST_F(StepEditorTest, TheTextColourStepDrawsTheSampleChatInTheChosenColoursNotHashes) {
  // Two Enters lead to the text colours, and right takes the foreground from 14 to 15 while the
  // background stays 1.
  host.Enter().Enter().Scan(Scan::kRight);
  EXPECT_EQ(Run(), std::nullopt);
  const uint8_t chosen = ColourAttribute(15, 1);
  const std::string line = SampleChatLine(1, 1);  // row 4, inside the frame
  for (size_t i = 0; i < line.size(); ++i) {
    // Column 5 is the window's left edge, so character i of the line is expected at column 5 + i.
    const Cell cell = Last().At(4, 5 + static_cast<int>(i));
    EXPECT_EQ(cell.Glyph(), static_cast<uint8_t>(line[i])) << i;
    EXPECT_EQ(cell.Attribute(), chosen) << i;
  }
  // Looks at the whole layout area and not just at window 1, so the screens and the other window
  // must be free of hashes too.
  for (int row = 1; row <= kLastLayoutRow; ++row)
    EXPECT_EQ(RowText(Last(), row).find('#'), std::string::npos) << row;
}

// Each case runs twice: first it stops at the refusal, then it goes on from there to a corner that
// is taken.
TEST_F(StepEditorTest, EnterOnACornerAboveOrLeftOfTheTopLeftIsRefusedWithALineInRow25) {
  const struct {
    const char* what;
    void (*keys)(ScriptedHost&);  // at the corner's step, from (30,12)
    const char* refusal;          // UTF-8
  } cases[] = {
      {"above", [](ScriptedHost& h) { h.Scan(Scan::kUp, 10); },
       " Die rechte untere Ecke darf nicht über oder links von (5,3) liegen."},
      {"left", [](ScriptedHost& h) { h.Scan(Scan::kLeft, 26); },
       " Die rechte untere Ecke darf nicht über oder links von (5,3) liegen."},
      {"both", [](ScriptedHost& h) { h.Scan(Scan::kHome).Scan(Scan::kPageUp); },
       " Die rechte untere Ecke darf nicht über oder links von (5,3) liegen."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.shown.clear();
    entry = WindowEntry(record, 2, 1);
    host.Enter();
    c.keys(host);
    host.Enter();
    // The refused Enter keeps the editor in step 2, where it draws again and finds no key left.
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(RowText(Last(), 24),
              Cp437FromUtf8(" Wähle die Position der rechten unteren Ecke des Fensters."));
    EXPECT_EQ(RowText(Last(), 25), Cp437FromUtf8(c.refusal));
    EXPECT_EQ(Last().At(25, 1).Attribute(), kErrorAttribute);
    // The next key puts the step's row back; a corner on the top-left itself is taken.
    host.shown.clear();
    entry = WindowEntry(record, 2, 1);
    host.Enter();
    c.keys(host);
    // Down and up show that keys work again after the refusal. Page up and home then lead to
    // (1,1), and four right and two down to (5,3), the top-left itself.
    host.Enter().Scan(Scan::kDown).Scan(Scan::kUp).Scan(Scan::kPageUp).Scan(Scan::kHome);
    host.Scan(Scan::kRight, 4).Scan(Scan::kDown, 2).Enter();
    EXPECT_EQ(Run(), std::nullopt);
    EXPECT_EQ(RowText(Last(), 24),
              Cp437FromUtf8(" Wähle die Farbe der Schrift mit den Cursortasten."));
    // The last screen already belongs to step 3, so the one before it is the corner's, drawn just
    // before Enter took it.
    EXPECT_EQ(RowText(host.shown[host.shown.size() - 2].screen, 25),
              " Schritt 2/7  Situation 2 Fenster 1  (5,3)-(5,3) Name Z14 10-40");
  }
}

TEST_F(StepEditorTest, EnterOnANameEndLeftOfItsStartIsRefused) {
  // Four Enters lead to step 5, where home puts the end in column 1, left of the start in column
  // 10.
  host.Enter().Enter().Enter().Enter().Scan(Scan::kHome).Enter();
  EXPECT_EQ(Run(), std::nullopt);
  EXPECT_EQ(RowText(Last(), 24), Cp437FromUtf8(" Wähle das Ende des Namensfeldes."));
  EXPECT_EQ(RowText(Last(), 25),
            " Das Ende des Namensfeldes darf nicht links von Spalte 10 liegen.");
  EXPECT_EQ(Last().At(25, 1).Attribute(), kErrorAttribute);
}

TEST_F(StepEditorTest, TheLastEnterTakesEveryChoiceAndEscAtAnyStepNone) {
  const WindowLayout before = entry;
  host.Scan(Scan::kRight).Enter();                       // top-left (6,3)
  host.Scan(Scan::kDown).Enter();                        // corner (30,13)
  host.Scan(Scan::kDown).Enter();                        // text background 0
  host.Scan(Scan::kPageDown).Scan(Scan::kHome).Enter();  // name start (1,23)
  host.Scan(Scan::kEnd).Enter();                         // name end 80
  host.Scan(Scan::kUp).Enter();                          // name background 5
  host.Scan(Scan::kRight).Enter();                       // centred
  EXPECT_EQ(Run(), std::optional<bool>(true));
  EXPECT_EQ(Fields(entry), (std::array<int, 12>{6, 3, 30, 13, 14, 0, 1, 80, 23, 15, 5, 2}));
  EXPECT_EQ(host.KeysLeft(), 0u);

  // The count is of steps finished before Esc, so 0 to 6 puts the Esc at each of the seven steps
  // once.
  for (int taken = 0; taken < 7; ++taken) {
    SCOPED_TRACE(taken);
    entry = before;
    // Left changes the entry without provoking a refusal: the corner goes to 29 against a left
    // edge of 4, the name's end to 39 against a start of 9.
    for (int step = 0; step < taken; ++step) host.Scan(Scan::kLeft).Enter();
    // One more change in the unfinished step makes sure that Esc has something to drop there as
    // well.
    host.Scan(Scan::kLeft).Esc();
    EXPECT_EQ(Run(), std::optional<bool>(false));
    EXPECT_EQ(Fields(entry), Fields(before));
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST_F(StepEditorTest, OneStepAloneHasNoStepNumber) {
  const struct {
    StepsToRun steps;
    const char* row25;  // UTF-8
  } cases[] = {
      {StepsToRun::kTextColours, " Situation 2 Fenster 1  Schrift (v:14,h:1)"},
      {StepsToRun::kNameColours, " Situation 2 Fenster 1  Name (v:15,h:4)"},
      {StepsToRun::kAlignment, " Situation 2 Fenster 1  Aktuelle Ausrichtung: [Linksbündig]"},
  };
  for (const auto& c : cases) {
    host.shown.clear();
    // Without a key the single step is drawn once and then waits, which gives the row to compare.
    EXPECT_EQ(Run(c.steps), std::nullopt);
    EXPECT_EQ(RowText(Last(), 25), Cp437FromUtf8(c.row25));
    // One Enter ends a run of one step, and as no cursor key came before it the entry must come
    // back unchanged.
    host.Enter();
    EXPECT_EQ(Run(c.steps), std::optional<bool>(true));
    EXPECT_EQ(Fields(entry), Fields(WindowEntry(record, 2, 1)));
  }
}

}  // namespace
}  // namespace kb
