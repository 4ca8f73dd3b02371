/*
 * Plays queued keys, mouse events and clock time into a workshop and then compares the document,
 * the saved record, the files on disk or the recorded screens with what is expected. A test queues
 * its script first and runs the workshop afterwards; the script has to bring the workshop to its
 * end, because one that runs dry throws ScriptEnded, which a few tests use to look at an open menu
 * or help text. One fixture replaces the save by a recording lambda, the other writes and keeps
 * real files in a scratch folder. Table tests share host and console between cases, so a case
 * needs a fresh document and leftover keys would leak into the next one.
 */
#include "workshop/workshop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "chat/check.h"
#include "testing/file_permissions.h"
#include "testing/sample_records.h"
#include "testing/scratch_folder.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"
#include "workshop/edits.h"
#include "workshop/kept_edit.h"
#include "workshop/open.h"
#include "workshop/user_count.h"

namespace kb {
namespace {

// A record with room around window 1 of situation 2 and window 2 beside it.
TemplateRecord RoomyRecord() {
  // The base record has three users, so situations 1 to 3 can be chosen. The two windows set here
  // lie side by side, columns 5-30 and 45-70, with their name fields below them in rows 14 and 15;
  // a press on one of these parts therefore hits nothing else.
  TemplateRecord record = SoundRecord(3);
  WindowEntry(record, 2, 1) = {5, 3, 30, 12, 14, 1, 10, 40, 14, 15, 4, 1};
  WindowEntry(record, 2, 2) = {45, 3, 70, 12, 0, 7, 50, 70, 15, 10, 0, 3};
  return record;
}

// Flattens a layout in the same order as the brace lists in RoomyRecord, so an expected value can
// be written as twelve numbers: the window's corners, its two text colours, then start, end and
// row of the name field, its two colours and the alignment. An array also compares as a whole.
std::array<int, 12> Fields(const WindowLayout& e) {
  return {e.Left,      e.Top,     e.Right,   e.Bottom,         e.TextForeground, e.TextBackground,
          e.NameStart, e.NameEnd, e.NameRow, e.NameForeground, e.NameBackground, e.NameAlignment};
}

// Takes the row before the column, as Position does, while the layouts above put the column first.
// The button keeps its default value.
MouseEvent Mouse(MouseEvent::Kind kind, int row, int column) {
  MouseEvent event;
  event.kind = kind;
  event.at = {row, column};
  return event;
}

// The scripted host that also keeps row 25 of every screen shown.
class RowKeepingHost : public ScriptedHost {
 public:
  // Rows are recorded as raw CP437 bytes, so expected text with umlauts has to pass through
  // Cp437FromUtf8 before it is compared.
  void Show(const ScreenView& screen) override {
    ScriptedHost::Show(screen);
    std::string row;
    for (const Cell& cell : screen.screen.Row(kRows))
      row.push_back(static_cast<char>(cell.Glyph()));
    // Drops the padding at the right. On a blank row find_last_not_of returns npos, npos + 1 wraps
    // to 0, and the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    rows25.push_back(row);
  }
  // A real terminal drops the keys typed before a Ctrl-Break; the test queues the ones after it.
  void DiscardKeys() override {}
  // One entry for each screen shown, in order, which lets a test check what followed what and not
  // just the final picture.
  std::vector<std::string> rows25;
};

// Each test gets its own folder, host, console and document. The workshop itself is built anew by
// each Run, so selection, arrow mode, menu place and mouse state start over while the document
// carries on.
class WorkshopTest : public ::testing::Test {
 protected:
  // The members are constructed before this body runs, so the scratch folder already exists when
  // the screens are written. Without the screens, the check made before a save would report them
  // and ask a question the scripts do not answer.
  WorkshopTest() { ScratchFolder::WriteScreens("TEST"); }
  // Runs the workshop on situation 2 (PgDn first) with the keys the test queued.
  WorkshopEnd Run() {
    // No keep call is passed, so time that passes in a script writes no TEST.SAV in these tests.
    Workshop workshop(
        console, document, "TEST",
        [this](TemplateDocument& d, std::string& problem) {
          // Counted before the failure branch, so saves is the number of attempts, including those
          // that fail.
          ++saves;
          if (!saveProblem.empty()) {
            problem = saveProblem;
            return false;
          }
          // The copy shows what a save was handed. MarkSaved is part of what the workshop expects
          // of its save call: without it the document would still count as modified and the next
          // Esc would ask the end question.
          saved = d.Record();
          d.MarkSaved();
          return true;
        },
        host.clock);
    return workshop.Run();
  }
  // Queues the end: Esc, then "Verwerfen" on the question when there are changes.
  void Discard() { host.Esc().Scan(Scan::kRight).Enter(); }

  // Declaration order matters from here on: the console needs the host, and the document is built
  // from original. A test that edits original later has to assign document anew before it runs.
  ScratchFolder folder;
  RowKeepingHost host;
  Console console{host};
  TemplateRecord original = RoomyRecord();
  TemplateDocument document{original};
  // Leave empty for saves that succeed; other text makes each save fail with it as the reason.
  std::string saveProblem;
  TemplateRecord saved{};
  int saves = 0;
};

// One case is one script on window 1 of situation 2 and the twelve fields it should leave. "Right
// Down" adds 1 to both columns and both rows of the window, and the name field goes along: 10-40
// in row 14 becomes 11-41 in row 15. Nine times Left from column 5 stops after four at column 1,
// with widths kept: 1-26 and 6-36.
TEST_F(WorkshopTest, ArrowsMoveShiftArrowsAndGArrowsResize) {
  const struct {
    const char* what;
    // A plain function pointer is enough because these lambdas capture nothing; the keys are
    // queued when the loop calls it, not when the table is built.
    void (*keys)(ScriptedHost&);
    std::array<int, 12> expected;
  } cases[] = {
      {"Right Down",
       [](ScriptedHost& h) { h.Scan(Scan::kRight).Scan(Scan::kDown); },
       {6, 4, 31, 13, 14, 1, 11, 41, 15, 15, 4, 1}},
      {"Left to the edge",
       [](ScriptedHost& h) { h.Scan(Scan::kLeft, 9); },
       {1, 3, 26, 12, 14, 1, 6, 36, 14, 15, 4, 1}},
      {"Shift",
       [](ScriptedHost& h) { h.Scan(Scan::kShiftRight).Scan(Scan::kShiftUp); },
       {5, 3, 31, 11, 14, 1, 10, 40, 14, 15, 4, 1}},
      {"g, then G twice back to Schieben",
       [](ScriptedHost& h) { h.Type("g").Scan(Scan::kLeft, 2).Type("GG").Scan(Scan::kUp); },
       {5, 2, 28, 11, 14, 1, 10, 40, 13, 15, 4, 1}},
      {"Namensfeld: the arrows move the name field alone",
       [](ScriptedHost& h) { h.Type("gg").Scan(Scan::kUp).Scan(Scan::kLeft, 3); },
       {5, 3, 30, 12, 14, 1, 7, 37, 13, 15, 4, 1}},
      {"Namensfeld: it stops at row 1 and column 1, its width kept",
       [](ScriptedHost& h) { h.Type("gG").Scan(Scan::kUp, 30).Scan(Scan::kLeft, 30); },
       {5, 3, 30, 12, 14, 1, 1, 31, 1, 15, 4, 1}},
      {"Namensfeld: it stops at row 23 and column 80, its width kept",
       [](ScriptedHost& h) { h.Type("gg").Scan(Scan::kDown, 30).Scan(Scan::kRight, 60); },
       {5, 3, 30, 12, 14, 1, 50, 80, 23, 15, 4, 1}},
      {"Namensfeld: Shift+Left moves the end, never before the start",
       [](ScriptedHost& h) { h.Type("gg").Scan(Scan::kShiftLeft, 5); },
       {5, 3, 30, 12, 14, 1, 10, 35, 14, 15, 4, 1}},
      {"Namensfeld: the end stops at the start",
       [](ScriptedHost& h) { h.Type("gg").Scan(Scan::kShiftLeft, 50); },
       {5, 3, 30, 12, 14, 1, 10, 10, 14, 15, 4, 1}},
      {"Namensfeld: Shift+Right moves the end up to column 80",
       [](ScriptedHost& h) { h.Type("gg").Scan(Scan::kShiftRight, 50); },
       {5, 3, 30, 12, 14, 1, 10, 80, 14, 15, 4, 1}},
      {"Namensfeld: Shift+Up and Shift+Down still resize the window",
       [](ScriptedHost& h) { h.Type("gg").Scan(Scan::kShiftUp).Scan(Scan::kShiftUp); },
       {5, 3, 30, 10, 14, 1, 10, 40, 14, 15, 4, 1}},
      {"G three times: Schieben again",
       [](ScriptedHost& h) { h.Type("ggg").Scan(Scan::kRight); },
       {6, 3, 31, 12, 14, 1, 11, 41, 14, 15, 4, 1}},
  };
  for (const auto& c : cases) {
    // A fresh document for each case keeps one case's edits out of the next one's expected fields.
    TemplateDocument fresh(original);
    host.Scan(Scan::kPageDown);
    c.keys(host);
    // Esc asks the end question because the record changed; its first button is highlighted, so
    // Right moves on to "Verwerfen" and Enter takes it.
    host.Esc().Scan(Scan::kRight).Enter();
    // The save call is empty, which works because these scripts discard their edits and so never
    // reach a save.
    Workshop workshop(console, fresh, "TEST", nullptr, host.clock);
    EXPECT_FALSE(workshop.Run().saveFailed) << c.what;
    EXPECT_EQ(Fields(WindowEntry(fresh.Record(), 2, 1)), c.expected) << c.what;
    // Leftover keys would mean that the workshop ended earlier than the script planned, and they
    // would run in the next case.
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST_F(WorkshopTest, TabChoosesTheWindowAndDigitsAndWheelTheSituation) {
  // Tab computes w % s + 1, here 1 % 2 + 1 = 2, so Down takes the top of window 2 from 3 to 4.
  host.Type("2\t").Scan(Scan::kDown);  // window 2 of situation 2 moves
  // The wheel goes to situation 3 and keeps window 2 selected, since the window is limited just to
  // the number of the situation. The two Tabs then go from 2 to 3 and round to 1, and Down moves
  // window 1.
  host.Mouse(Mouse(MouseEvent::Kind::kWheelDown, 5, 5)).Type("\t\t").Scan(Scan::kDown);
  // The record has three situations, so 9 selects nothing. Shift-Tab computes (w + s - 2) % s + 1
  // and leads from window 1 round to 3 and then to 2.
  host.Type("9").Scan(Scan::kShiftTab).Scan(Scan::kShiftTab).Scan(Scan::kDown);  // 3, window 1
  Discard();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(WindowEntry(document.Record(), 2, 2).Top, 4);
  EXPECT_EQ(WindowEntry(document.Record(), 2, 1).Top, 3);
  EXPECT_EQ(WindowEntry(document.Record(), 3, 3).Top, 5);  // Tab Tab from window 1 to 3 ...
  EXPECT_EQ(WindowEntry(document.Record(), 3, 1).Top, 2);  // ... Shift-Tab twice back to 1
}

TEST_F(WorkshopTest, MouseDragMovesResizesAndMovesTheNameFieldAsOneStepEach) {
  using K = MouseEvent::Kind;
  host.Type("2");
  // Drag inside window 2 (it becomes selected): moved with its name field.
  host.Mouse(Mouse(K::kPress, 5, 50)).Mouse(Mouse(K::kDrag, 6, 52)).Mouse(Mouse(K::kDrag, 7, 53));
  // The drags before this changed a preview; the release applies the last preview to the document,
  // which is why two drag events still make one step.
  host.Mouse(Mouse(K::kRelease, 7, 53));
  // Drag on window 1's bottom-right corner: resized.
  host.Mouse(Mouse(K::kPress, 12, 30))
      .Mouse(Mouse(K::kDrag, 10, 25))
      .Mouse(Mouse(K::kRelease, 10, 25));
  // Drag on window 1's name field: it moves alone.
  host.Mouse(Mouse(K::kPress, 14, 15))
      .Mouse(Mouse(K::kDrag, 20, 15))
      .Mouse(Mouse(K::kRelease, 20, 15));
  Discard();
  EXPECT_FALSE(Run().saveFailed);
  // Offsets count from the press, not from the previous drag event: (7,53) minus (5,50) is 2 rows
  // and 3 columns, so columns 45-70 become 48-73, rows 3-12 become 5-14, and the name field goes
  // to 53-73 in row 17.
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 2, 2)),
            (std::array<int, 12>{48, 5, 73, 14, 0, 7, 53, 73, 17, 10, 0, 3}));
  // The corner went from (12,30) to (10,25), which takes 2 rows and 5 columns off the bottom
  // right; the name field stayed behind and was then moved alone from row 14 to row 20.
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 2, 1)),
            (std::array<int, 12>{5, 3, 25, 10, 14, 1, 10, 40, 20, 15, 4, 1}));
  // Three drags, three steps.
  for (int step = 0; step < 3; ++step) EXPECT_TRUE(document.Undo());
  // A fourth Undo finds nothing, so neither the selecting presses nor the drag events left steps
  // of their own.
  EXPECT_FALSE(document.Undo());
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 2, 2)), Fields(WindowEntry(original, 2, 2)));
}

TEST_F(WorkshopTest, ANewWindowSizeKeepsTheMessageAndTheDrag) {
  using K = MouseEvent::Kind;
  // The resize comes straight after Ctrl-S. Run handles a Resize before it clears the message, so
  // the note about the save has to survive it; a key or mouse event in its place would clear the
  // note.
  host.Type("2").Scan(Scan::kDown).Type("\x13").Resized(100, 30);
  // The second resize falls between press and drag. The drag keeps its starting record and cell
  // across it, so the movement still counts from (5,50).
  host.Mouse(Mouse(K::kPress, 5, 50)).Resized(90, 30).Mouse(Mouse(K::kDrag, 6, 52));
  host.Mouse(Mouse(K::kRelease, 6, 52));
  Discard();
  EXPECT_FALSE(Run().saveFailed);
  const auto saved = std::find(host.rows25.begin(), host.rows25.end(), " TEST.VLX gespeichert.");
  // Both iterators are checked with ASSERT because the lines below read through them.
  ASSERT_NE(saved, host.rows25.end());
  ASSERT_NE(saved + 1, host.rows25.end());
  // saved is an iterator into rows25 here and hides the fixture's record of the same name; index 1
  // is the screen shown right after the first one with the note.
  EXPECT_EQ(saved[1], saved[0]);  // shown again after the resize, not cleared
  // The arrow moved window 1 by one row. The drag from (5,50) to (6,52) moved window 2 by one row
  // and two columns, and it made the document modified again after the save, which the question
  // answered by Discard depends on.
  EXPECT_EQ(WindowEntry(document.Record(), 2, 1).Top, WindowEntry(original, 2, 1).Top + 1);
  EXPECT_EQ(WindowEntry(document.Record(), 2, 2).Top, WindowEntry(original, 2, 2).Top + 1);
  EXPECT_EQ(WindowEntry(document.Record(), 2, 2).Left, WindowEntry(original, 2, 2).Left + 2);
}

TEST_F(WorkshopTest, UndoAndRedoStepThroughEveryChange) {
  // A pause of 1000 ms is just long enough to end the arrow run, so the two Rights are two steps:
  // the left column goes 5, 6, 7. Ctrl-Z leads back to 6 and 5, the third one has nothing to undo,
  // and Ctrl-Y brings 6 again.
  host.Type("2").Scan(Scan::kRight).Pass(1000).Scan(Scan::kRight).Type("\x1a\x1a\x1a\x19");
  Discard();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(WindowEntry(document.Record(), 2, 1).Left, 6);
}

// The first row 25 shown after the last one that read `note` and unlike it; empty when none.
std::string RowAfter(const std::vector<std::string>& rows, const std::string& note) {
  // Searches from the back. base() of the reverse iterator already points to the row after the
  // match, so the forward search starts right behind the last note, and repeated drawings of the
  // same note are skipped.
  const auto at = std::find(rows.rbegin(), rows.rend(), note);
  if (at == rows.rend()) return {};
  const auto next =
      std::find_if(at.base(), rows.end(), [&](const std::string& r) { return r != note; });
  return next == rows.end() ? std::string() : *next;
}

TEST_F(WorkshopTest, UndoAndRedoSayWhatTheyDidAndShowWhereTheyDidIt) {
  // With six situations the undo can be asked for in a situation other than the changed one, which
  // shows whether the view jumps to the place of the change.
  TemplateRecord six = SoundRecord(6);
  // Steps made without a word of what they were: told by their bytes.
  TemplateRecord unnamedWindow = MoveWindow(six, 4, 3, 1, 0);
  // Built on the previous record, so the second step differs from the first in the description
  // alone and can be recognised as a change of settings.
  TemplateRecord unnamedSettings = unnamedWindow;
  StoreText(unnamedSettings.Description, "Andere Vorlage");
  // A step with a situation of its own selects it; one about settings carries 0 and leaves the
  // view where it is. In the copy case window 3 of situation 5 was selected, the digit 1 reduces
  // that to window 1, and the copy step names no window, so the undo returns to "Situation 5/6
  // Fenster 1/5".
  const struct {
    const char* what;
    void (*keys)(ScriptedHost&);
    const char* note;        // UTF-8, row 25 after the keys
    const char* where;       // the start of the workshop line after it
    // Set where the script takes back both unnamed steps, leaving the document as it was opened.
    bool undoneAll = false;  // Esc ends without a question
  } cases[] = {
      {"a move in 4 undone in 5",
       [](ScriptedHost& h) { h.Type("4\t").Scan(Scan::kDown).Type("5\x1a"); },
       " Rückgängig: Fenster 2 verschoben", " Situation 4/6 Fenster 2/4"},
      {"a resize in 4 redone in 6",
       [](ScriptedHost& h) {
         // The literal is split after the control character on purpose of the language rules: a
         // hex escape takes in as many hex digits as follow, so "\x1a6" would be read as one
         // number instead of Ctrl-Z and a 6.
         h.Type("4\t\t")
             .Scan(Scan::kShiftDown)
             .Type(
                 "5\x1a"
                 "6\x19");
       },
       " Wiederhergestellt: Fenster 3 in der Größe geändert", " Situation 4/6 Fenster 3/4"},
      {"a drag of the name field",
       [](ScriptedHost& h) {
         // In situation 3 the cell (6,20) belongs to the name field of window 3, so the press
         // selects that window and the drag moves the field two rows down. The 6 afterwards leaves
         // the situation before the undo.
         h.Type("3");
         h.Mouse(Mouse(MouseEvent::Kind::kPress, 6, 20))
             .Mouse(Mouse(MouseEvent::Kind::kDrag, 8, 20));
         h.Mouse(Mouse(MouseEvent::Kind::kRelease, 8, 20)).Type("6\x1a");
       },
       " Rückgängig: Namensfeld von Fenster 3 verschoben", " Situation 3/6 Fenster 3/3"},
      {"a copy of the previous situation", [](ScriptedHost& h) { h.Type("5\t\tk1\x1a"); },
       " Rückgängig: Fenster der vorigen Situation übernommen", " Situation 5/6 Fenster 1/5"},
      {"a window step told by its bytes", [](ScriptedHost& h) { h.Type("2\x1a\x1a"); },
       " Rückgängig: Fenster 3 geändert", " Situation 4/6 Fenster 3/4", true},
      {"a settings step told by its bytes", [](ScriptedHost& h) { h.Type("2\x1a"); },
       " Rückgängig: Allgemeine Einstellungen geändert", " Situation 2/6 Fenster 1/2"},
      {"an arrangement of the situation", [](ScriptedHost& h) { h.Type("3l1\x1a"); },
       " Rückgängig: Situation angeordnet", " Situation 3/6 Fenster 1/3"},
      {"nothing to undo", [](ScriptedHost& h) { h.Type("2\x1a\x1a\x1a"); },
       " Nichts rückgängig zu machen.", " Situation 4/6 Fenster 3/4", true},
      {"nothing to redo", [](ScriptedHost& h) { h.Type("3\x19"); }, " Nichts wiederherzustellen.",
       " Situation 3/6 Fenster 1/3"},
  };
  for (const auto& c : cases) {
    TemplateDocument fresh(six);
    // Applied without a StepInfo, so the wording of their undo depends on what the document finds
    // out by comparing the records.
    ASSERT_TRUE(fresh.Apply(unnamedWindow));
    ASSERT_TRUE(fresh.Apply(unnamedSettings));
    host.rows25.clear();
    c.keys(host);
    // The first key clears the note, and three presses of g lead round the three arrow modes back
    // to the first, so the next row 25 shows the place and nothing else has changed.
    host.Type("ggg").Esc();  // "ggg" changes nothing: the workshop line again
    if (!c.undoneAll) host.Scan(Scan::kRight).Enter();
    Workshop workshop(console, fresh, "TEST", nullptr, host.clock);
    workshop.Run();
    const std::string note = Cp437FromUtf8(c.note);
    EXPECT_NE(std::find(host.rows25.begin(), host.rows25.end(), note), host.rows25.end()) << c.what;
    // rfind with position 0 can match at the start alone, so this is a test for a prefix; the rest
    // of the row, such as coordinates and mode, is left open.
    EXPECT_EQ(RowAfter(host.rows25, note).rfind(c.where, 0), 0u)
        << c.what << ": " << RowAfter(host.rows25, note);
    EXPECT_EQ(host.KeysLeft(), 0u) << c.what;
  }
}

// Checks the conditions under which MoveByArrow merges: same command, situation and window, the
// directly following event, less than a second since the last one, and an unchanged number of undo
// steps. Each case breaks one of them or shows that it holds.
TEST_F(WorkshopTest, ARunOfOneArrowCommandOnOneWindowIsOneStep) {
  TemplateRecord narrow = original;
  // Columns 1-10 for both window and name field leave room for 54 steps to the right, ending at
  // 55-64, and place the window at the left edge, where Left changes nothing.
  WindowEntry(narrow, 2, 1) = {1, 3, 10, 12, 14, 1, 1, 10, 14, 15, 4, 1};
  const struct {
    const char* what;
    void (*keys)(ScriptedHost&);
    // Counted by undoing after the run. With "an undo between", the first run's step is gone
    // before the second run makes its own, so one remains and two Rights give column 3.
    int steps;
    int left;  // of window 1 of situation 2 at the end
  } cases[] = {
      {"54 times right", [](ScriptedHost& h) { h.Scan(Scan::kRight, 54); }, 1, 55},
      {"a pause of 999 ms",
       [](ScriptedHost& h) { h.Scan(Scan::kRight).Pass(999).Scan(Scan::kRight); }, 1, 3},
      {"a pause of a second",
       [](ScriptedHost& h) { h.Scan(Scan::kRight, 3).Pass(1000).Scan(Scan::kRight, 3); }, 2, 7},
      {"each pause under a second",
       [](ScriptedHost& h) {
         // The pause is measured from the last key of the run, not its first: the three keys span
         // 1200 ms but each gap is 600 ms, so they stay one step.
         h.Scan(Scan::kRight).Pass(600).Scan(Scan::kRight).Pass(600).Scan(Scan::kRight);
       },
       1, 4},
      {"another command between",
       [](ScriptedHost& h) { h.Scan(Scan::kRight).Type("ggg").Scan(Scan::kRight); }, 2, 3},
      {"the same situation chosen between",
       [](ScriptedHost& h) { h.Scan(Scan::kRight).Type("2").Scan(Scan::kRight); }, 2, 3},
      {"another window",
       [](ScriptedHost& h) { h.Scan(Scan::kRight).Type("\t").Scan(Scan::kRight); }, 2, 2},
      {"another window and back",
       [](ScriptedHost& h) { h.Scan(Scan::kRight).Type("\t\t").Scan(Scan::kRight); }, 2, 3},
      {"another arrow", [](ScriptedHost& h) { h.Scan(Scan::kRight, 2).Scan(Scan::kDown, 2); }, 2,
       3},
      {"an undo between",
       [](ScriptedHost& h) { h.Scan(Scan::kRight, 2).Type("\x1a").Scan(Scan::kRight, 2); }, 1, 3},
      {"at the edge first", [](ScriptedHost& h) { h.Scan(Scan::kLeft, 3).Scan(Scan::kRight); }, 1,
       2},
  };
  for (const auto& c : cases) {
    TemplateDocument fresh(narrow);
    host.Type("2");
    c.keys(host);
    host.Esc().Scan(Scan::kRight).Enter();
    Workshop workshop(console, fresh, "TEST", nullptr, host.clock);
    workshop.Run();
    EXPECT_EQ(WindowEntry(fresh.Record(), 2, 1).Left, c.left) << c.what;
    int steps = 0;
    while (fresh.Undo()) ++steps;
    EXPECT_EQ(steps, c.steps) << c.what;
    // After as many undos as there are steps the bytes have to equal the start, so a merged step
    // must still lead back to the record from before its run.
    EXPECT_TRUE(SameBytes(fresh.Record(), narrow)) << c.what;
    // Redoing the same number has to reach the final column again, so merging loses nothing in the
    // forward direction either.
    for (int i = 0; i < steps; ++i) EXPECT_TRUE(fresh.Redo()) << c.what;
    EXPECT_EQ(WindowEntry(fresh.Record(), 2, 1).Left, c.left) << c.what;
    EXPECT_EQ(host.KeysLeft(), 0u) << c.what;
  }
}

TEST_F(WorkshopTest, KCopiesThePreviousSituationsWindows) {
  // K in situation 3 takes over windows 1 and 2 from situation 2. Window 3 has no counterpart
  // there and has to keep its own layout.
  host.Type("3k");
  Discard();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 3, 1)), Fields(WindowEntry(original, 2, 1)));
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 3, 2)), Fields(WindowEntry(original, 2, 2)));
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 3, 3)), Fields(WindowEntry(original, 3, 3)));
}

// E changes the number of users as one step: raised, the situations it adds get a layout, and
// row 25 says so; lowered, the view leaves the situations gone; one undo takes it all back.
TEST_F(WorkshopTest, ETakesTheNumberOfUsersAsOneStepAndSaysWhatItDid) {
  // SoundRecord may fill more than the situations in use, so the ones from 4 on are set to the
  // default window; a layout found there later must then come from the change of users.
  TemplateRecord three = SoundRecord(3);
  for (int s = 4; s <= kSituations; ++s)
    for (int w = 1; w <= kMaxUsers; ++w) WindowEntry(three, s, w) = kDefaultWindow;
  const struct {
    const char* what;
    void (*keys)(ScriptedHost&);
    int users;
    const char* note;   // UTF-8, row 25 after the form, or empty for none
    const char* where;  // the start of the workshop line after it
    const char* undo;   // the note of the undo, made in situation 5 where there is one
    const char* back;   // the start of the workshop line after the undo
  } cases[] = {
      {"raised", [](ScriptedHost& h) { h.Type("e").Scan(Scan::kUp).Scan(Scan::kRight, 2).Enter(); },
       5, " 5 User statt 3; Situation 4 und 5 angeordnet.", " Situation 1/5 Fenster 1/1",
       " Rückgängig: Anzahl der User erhöht", " Situation 3/3"},
      {"lowered in situation 3",
       [](ScriptedHost& h) { h.Type("3e").Scan(Scan::kUp).Scan(Scan::kLeft).Enter(); }, 2,
       " 2 User statt 3; Situation 3 bleibt erhalten.", " Situation 2/2 Fenster 1/2",
       " Rückgängig: Anzahl der User gesenkt", " Situation 2/3"},
      {"raised with a new description",
       [](ScriptedHost& h) { h.Type("e!").Scan(Scan::kUp).Type("4").Enter(); }, 4,
       " 4 User statt 3; Situation 4 angeordnet.", " Situation 1/4",
       " Rückgängig: Allgemeine Einstellungen und Anzahl der User geändert", " Situation 1/3"},
      {"a new description alone", [](ScriptedHost& h) { h.Type("e!").Enter(); }, 3, "",
       " Situation 1/3", " Rückgängig: Allgemeine Einstellungen geändert", " Situation 1/3"},
  };
  // The same queued keys serve raised, lowered and unchanged numbers of users, with the undo
  // attempted from situation 5 where the new number allows it. Raised to 5, the undo leaves three
  // situations and the view is limited from 5 to 3; lowered to 2, the digit 5 selects nothing and
  // the view stays in 2.
  for (const auto& c : cases) {
    TemplateDocument fresh(three);
    host.rows25.clear();
    c.keys(host);
    // The first "gg" clears the note of the form so that the place can be read after it. After the
    // undo the record is as opened, so Esc ends without a question.
    host.Type("gg5\x1a").Type("gg").Esc();  // "gg" changes nothing: the workshop line again
    Workshop workshop(console, fresh, "TEST", nullptr, host.clock);
    workshop.Run();
    EXPECT_EQ(host.KeysLeft(), 0u) << c.what;
    const std::string note = Cp437FromUtf8(c.note);
    const std::string undo = Cp437FromUtf8(c.undo);
    // A change of the general settings alone puts no note into row 25, so there is nothing to look
    // for.
    if (!note.empty()) {
      EXPECT_NE(std::find(host.rows25.begin(), host.rows25.end(), note), host.rows25.end())
          << c.what;
      EXPECT_EQ(RowAfter(host.rows25, note).rfind(c.where, 0), 0u)
          << c.what << ": " << RowAfter(host.rows25, note);
    }
    EXPECT_EQ(RowAfter(host.rows25, undo).rfind(c.back, 0), 0u)
        << c.what << ": " << RowAfter(host.rows25, undo);
    EXPECT_TRUE(SameBytes(fresh.Record(), three)) << c.what << ": one undo takes it all back";
    ASSERT_TRUE(fresh.Redo()) << c.what;
    // Exactly one step may exist: settings and number of users changed in the same form must not
    // become two.
    EXPECT_FALSE(fresh.Redo()) << c.what;
    EXPECT_EQ(fresh.Record().MaxUsers, c.users) << c.what;
    for (int s = 4; s <= c.users; ++s) EXPECT_TRUE(HoldsLayout(fresh.Record(), s)) << c.what << s;
    // Situations beyond the new number keep the default window. With 5 users, 4 and 5 hold a
    // layout and the check starts at 6; with 2 users it starts at 4, because situation 3 had a
    // layout before.
    for (int s = std::max(4, c.users + 1); s <= kSituations; ++s)
      EXPECT_EQ(Fields(WindowEntry(fresh.Record(), s, 1)), Fields(kDefaultWindow)) << c.what;
  }
}

TEST_F(WorkshopTest, EscInTheSevenStepsLeavesTheWindowAsItWas) {
  // Enter opens the seven steps and Esc leaves them. The editor works on a copy of the window's
  // entry, and the workshop applies that copy just when the editor was finished, not when it was
  // left.
  host.Type("2").Enter().Esc();
  host.Esc();  // nothing changed: ends without a question
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_FALSE(document.Undo());
  EXPECT_FALSE(document.Modified());
  // Esc at any later step too, after every step before it changed something.
  for (int taken = 1; taken < 7; ++taken) {
    SCOPED_TRACE(taken);
    document = TemplateDocument(original);
    host.Type("2").Enter();
    // Left changes the value of a step and Enter goes on to the next, so the copy already differs
    // in several places when Esc throws it away.
    for (int step = 0; step < taken; ++step) host.Scan(Scan::kLeft).Enter();
    // The step reached now is changed as well but not confirmed. The first Esc leaves the editor,
    // the second ends the workshop; a change that had slipped through would raise the end question
    // and let the script run dry.
    host.Scan(Scan::kLeft).Esc().Esc();
    EXPECT_FALSE(Run().saveFailed);
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST_F(WorkshopTest, TheSevenStepsAndFNAChangeTheWindowAsOneStepEach) {
  const struct {
    const char* what;
    void (*keys)(ScriptedHost&);
    std::array<int, 12> expected;
    const char* undone;  // UTF-8, row 25 after Ctrl-Z
  } cases[] = {
      {"all seven",
       [](ScriptedHost& h) {
         // Each step starts from the window's current value, so one arrow key shifts it by one:
         // left column 5 to 6 here, bottom row 12 to 13 next. The right column stays 30 because
         // the top-left corner is set without moving the opposite one.
         h.Enter().Scan(Scan::kRight).Enter();  // top-left (6,3)
         h.Scan(Scan::kDown).Enter();           // corner (30,13)
         h.Scan(Scan::kLeft).Enter();           // text colour 13 on 1
         h.Scan(Scan::kDown).Enter();           // name start (10,15)
         // Two steps left from column 40 give 38, while the start of the name field stays at 10.
         h.Scan(Scan::kLeft, 2).Enter();        // name end 38
         h.Scan(Scan::kDown).Enter();           // name colours 15 on 3
         h.Scan(Scan::kRight).Enter();          // centred
       },
       {6, 3, 30, 13, 13, 1, 10, 38, 15, 15, 3, 2},
       " Rückgängig: Fenster 1 festgelegt"},
      {"F",
       [](ScriptedHost& h) { h.Type("f").Scan(Scan::kUp).Enter(); },
       {5, 3, 30, 12, 14, 2, 10, 40, 14, 15, 4, 1},
       " Rückgängig: Textfarbe von Fenster 1 geändert"},
      {"N",
       [](ScriptedHost& h) { h.Type("n").Scan(Scan::kLeft).Enter(); },
       {5, 3, 30, 12, 14, 1, 10, 40, 14, 14, 4, 1},
       " Rückgängig: Namensfarbe von Fenster 1 geändert"},
      {"A",
       [](ScriptedHost& h) { h.Type("a").Scan(Scan::kRight, 5).Enter(); },
       {5, 3, 30, 12, 14, 1, 10, 40, 14, 15, 4, 3},
       " Rückgängig: Ausrichtung von Fenster 1 geändert"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    document = TemplateDocument(original);
    host.rows25.clear();
    host.Type("2");
    c.keys(host);
    // Undone inside the run to see the label in row 25; the result itself is checked after the run
    // by redoing the step.
    host.Type("\x1a");
    host.Esc();  // undone: nothing to save
    EXPECT_FALSE(Run().saveFailed);
    EXPECT_NE(std::find(host.rows25.begin(), host.rows25.end(), Cp437FromUtf8(c.undone)),
              host.rows25.end());
    // Redo brings back what the dialogue chose, and a second Redo that finds nothing proves that
    // the seven values were stored as one step.
    EXPECT_TRUE(document.Redo());
    EXPECT_EQ(Fields(WindowEntry(document.Record(), 2, 1)), c.expected);
    EXPECT_FALSE(document.Redo());
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST_F(WorkshopTest, GCyclesSchiebenGroesseNamensfeldAndRow25ShowsTheMode) {
  // One row is expected before the first g and one after each of the four, which makes the five
  // modes in the loop below: a full round and one more.
  host.Type("2gggg");
  host.Esc();
  EXPECT_FALSE(Run().saveFailed);
  const std::string place = " Situation 2/3 Fenster 1/2 (5,3)-(30,12) Name Z14 10-40 ";
  auto at = host.rows25.begin();
  for (const char* mode : {"Schieben", "Größe", "Namensfeld", "Schieben", "Größe"}) {
    const std::string row = place + Cp437FromUtf8(mode) + " F1 Hilfe";
    // Each search starts behind the previous match, so the rows have to appear in this order and a
    // screen cannot count twice.
    at = std::find(at, host.rows25.end(), row);
    ASSERT_NE(at, host.rows25.end()) << row;
    ++at;
  }
}

// Covers the arrow mode for the name field, where plain arrows move the whole field and Shift with
// Left or Right moves its end. These are different commands, so changing from one to the other
// starts a new step even without a pause.
TEST_F(WorkshopTest, RunsOfNameFieldArrowsAreOneStepEachAndUndoSaysWhatTheyDid) {
  const struct {
    const char* what;
    void (*keys)(ScriptedHost&);
    int steps;
    const char* undone;  // UTF-8, row 25 after the last Ctrl-Z
  } cases[] = {
      {"a run of Up", [](ScriptedHost& h) { h.Scan(Scan::kUp, 3); }, 1,
       " Rückgängig: Namensfeld von Fenster 1 verschoben"},
      {"a run of Shift+Right", [](ScriptedHost& h) { h.Scan(Scan::kShiftRight, 4); }, 1,
       " Rückgängig: Ende des Namensfeldes von Fenster 1 verschoben"},
      {"Left, then Shift+Left",
       [](ScriptedHost& h) { h.Scan(Scan::kLeft, 2).Scan(Scan::kShiftLeft); }, 2,
       " Rückgängig: Namensfeld von Fenster 1 verschoben"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    document = TemplateDocument(original);
    host.rows25.clear();
    host.Type("2gg");
    c.keys(host);
    // Undo goes backwards, so the last note is about the first step made: in the mixed case the
    // moved end is taken back first and the moved field last.
    for (int step = 0; step < c.steps; ++step) host.Type("\x1a");
    // The extra Ctrl-Z gives a fixed row to expect after the last note, which RowAfter checks
    // below; it would undo something if the run had left more steps than planned.
    host.Type("\x1a").Esc();  // one more: nothing left to undo, nothing to save
    EXPECT_FALSE(Run().saveFailed);
    EXPECT_TRUE(SameBytes(document.Record(), original));
    int redone = 0;
    while (document.Redo()) ++redone;
    EXPECT_EQ(redone, c.steps);
    EXPECT_EQ(RowAfter(host.rows25, Cp437FromUtf8(c.undone)),
              Cp437FromUtf8(" Nichts rückgängig zu machen."))
        << host.rows25.back();
  }
}

TEST_F(WorkshopTest, DraggingTheNameFieldsFirstOrLastCellMovesThatEndAndItsInsideMovesIt) {
  using K = MouseEvent::Kind;
  const struct {
    const char* what;
    // Both are row and column, in that order.
    Position from, to;
    // An end moves by columns alone: from (14,40) to (16,45) the end becomes 45 and the row stays
    // 14. Dragged past the other end it stops there, giving 10-10 or 40-40. The inside takes rows
    // too and keeps its width, so 59 columns to the right end at 50-80.
    std::array<int, 3> field;  // start, end, row
    const char* undone;        // UTF-8
  } cases[] = {
      {"the last cell right",
       {14, 40},
       {16, 45},
       {10, 45, 14},
       " Rückgängig: Ende des Namensfeldes von Fenster 1 verschoben"},
      {"the last cell stops at the start",
       {14, 40},
       {14, 2},
       {10, 10, 14},
       " Rückgängig: Ende des Namensfeldes von Fenster 1 verschoben"},
      {"the first cell left",
       {14, 10},
       {12, 4},
       {4, 40, 14},
       " Rückgängig: Anfang des Namensfeldes von Fenster 1 verschoben"},
      {"the first cell stops at the end",
       {14, 10},
       {14, 70},
       {40, 40, 14},
       " Rückgängig: Anfang des Namensfeldes von Fenster 1 verschoben"},
      {"the inside",
       {14, 20},
       {16, 25},
       {15, 45, 16},
       " Rückgängig: Namensfeld von Fenster 1 verschoben"},
      {"the inside stops at column 80",
       {14, 20},
       {14, 79},
       {50, 80, 14},
       " Rückgängig: Namensfeld von Fenster 1 verschoben"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    document = TemplateDocument(original);
    host.rows25.clear();
    // The press picks the part: column 10 is the first cell of the name field and column 40 the
    // last, and what lies between grabs the field as a whole.
    host.Type("2").Mouse(Mouse(K::kPress, c.from.row, c.from.column));
    host.Mouse(Mouse(K::kDrag, c.to.row, c.to.column))
        .Mouse(Mouse(K::kRelease, c.to.row, c.to.column));
    host.Type("\x1a").Esc();
    EXPECT_FALSE(Run().saveFailed);
    EXPECT_NE(std::find(host.rows25.begin(), host.rows25.end(), Cp437FromUtf8(c.undone)),
              host.rows25.end());
    ASSERT_TRUE(document.Redo());
    EXPECT_FALSE(document.Redo());  // one step
    const WindowLayout& e = WindowEntry(document.Record(), 2, 1);
    EXPECT_EQ((std::array<int, 3>{e.NameStart, e.NameEnd, e.NameRow}), c.field);
    // Grabbing the window itself would carry the name field along, so an unchanged left column
    // tells the two kinds of drag apart.
    EXPECT_EQ(Fields(e)[0], 5);  // the window stays
  }
}

// Right twice leads from "Speichern" over "Verwerfen" to "Zurück", which returns to the workshop
// with the edit intact. Ctrl-C then opens the same question, and Enter takes its first button, so
// a single save with window 1 in row 4 is left.
TEST_F(WorkshopTest, EndQuestionSavesDiscardsOrGoesBackAndCtrlCAsksTheSame) {
  // Esc: "Zurück", then Ctrl-C: "Speichern".
  host.Type("2").Scan(Scan::kDown).Esc().Scan(Scan::kRight, 2).Enter().Type("\x03").Enter();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(WindowEntry(saved, 2, 1).Top, 4);
  EXPECT_FALSE(document.Modified());
}

TEST_F(WorkshopTest, CtrlBreakAsksTheEndQuestionToo) {
  // The edit made by Down is needed: without a change the workshop would end at once and leave the
  // keys for the question unread.
  host.Type("2").Scan(Scan::kDown).Break().Scan(Scan::kRight).Enter();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(host.KeysLeft(), 0u);

  // Inside a dialogue a Ctrl-Break leaves it as Esc does, and the end question follows; a typed
  // Ctrl-C is ignored there, as before.
  const struct {
    const char* what;
    void (*open)(ScriptedHost&);  // opens the dialogue and changes something in it
  } dialogues[] = {
      {"settings form", [](ScriptedHost& h) { h.Type("e").Type("xy"); }},
      {"window steps", [](ScriptedHost& h) { h.Enter().Scan(Scan::kRight); }},
      {"text colours", [](ScriptedHost& h) { h.Type("f").Scan(Scan::kRight); }},
      {"help", [](ScriptedHost& h) { h.Scan(Scan::kF1).Scan(Scan::kDown); }},
      {"command list", [](ScriptedHost& h) { h.Scan(Scan::kF10).Scan(Scan::kDown); }},
  };
  for (const bool typed : {false, true}) {
    for (const auto& d : dialogues) {
      const std::string what = std::string(d.what) + (typed ? ", typed Ctrl-C" : ", Ctrl-Break");
      document = TemplateDocument(original);
      host.rows25.clear();
      // This edit comes from outside the dialogue, so the end question appears even though what
      // the dialogue changed is thrown away.
      host.Type("2").Scan(Scan::kDown);
      d.open(host);
      // A Break: the end question, "Speichern". Typed: ignored; Esc leaves, Down moves the
      // window once more, then Esc and "Speichern".
      if (typed)
        host.Type("\x03").Esc().Scan(Scan::kDown).Esc().Enter();
      else
        host.Break().Enter();
      // The fixture counts over the whole test, so each pass compares with the count from just
      // before it.
      const int savesBefore = saves;
      // Starts as true so that a run ended by an exception fails the check below as well, and does
      // not pass with a value that was never assigned.
      bool saveFailed = true;
      // A script that does not fit the workshop's behaviour shows up as ScriptEnded; catching it
      // here names the case and lets the others run.
      EXPECT_NO_THROW(saveFailed = Run().saveFailed) << what;
      EXPECT_FALSE(saveFailed) << what;
      EXPECT_EQ(saves, savesBefore + 1) << what;
      // One row for the Down before the dialogue, a second one in the typed variant for the Down
      // after it. Comparing the whole record also shows that nothing changed inside the dialogue
      // was saved.
      const TemplateRecord expected = MoveWindow(original, 2, 1, typed ? 2 : 1, 0);
      EXPECT_TRUE(SameBytes(saved, expected)) << what;
      // Proves that the question was shown and the save did not come about some other way.
      EXPECT_NE(std::find(host.rows25.begin(), host.rows25.end(),
                          Cp437FromUtf8("  [Speichern]  [Verwerfen]  [Zurück]")),
                host.rows25.end())
          << what;
      EXPECT_EQ(host.KeysLeft(), 0u) << what;
    }
  }
}

// A left press and release on one cell.
void Click(ScriptedHost& host, int row, int column) {
  // The pair also starts and ends a drag without movement when it lands on a window; the release
  // then applies an unchanged record, which makes no step.
  host.Mouse(Mouse(MouseEvent::Kind::kPress, row, column));
  host.Mouse(Mouse(MouseEvent::Kind::kRelease, row, column));
}

// Each script starts in situation 2 with window 1 at row 3. Running "Nach unten" once gives 4; the
// case with two F10s runs it again, because the menu opens at the entry chosen last, and gives 5.
TEST_F(WorkshopTest, F10RunsTheCommandChosenInTheMenuBar) {
  // The bar: " Datei " 2-8, " Bearbeiten " 9-20, " Fenster " 21-29, " Lage " 30-35, ...; the
  // box of "Lage" lies under it from column 30, "Nach oben" in row 3, "Nach unten" in row 4.
  const struct {
    const char* what;
    std::function<void(ScriptedHost&)> keys;
    int top;  // of window 1 in situation 2 afterwards
  } cases[] = {
      {"arrows and Enter",
       [](ScriptedHost& h) { h.Scan(Scan::kF10).Scan(Scan::kRight, 3).Scan(Scan::kDown).Enter(); },
       4},
      {"the letters of group and entry", [](ScriptedHost& h) { h.Scan(Scan::kF10).Type("lu"); }, 4},
      {"F10 opens where it was left",
       [](ScriptedHost& h) { h.Scan(Scan::kF10).Type("lu").Scan(Scan::kF10).Enter(); }, 5},
      {"clicks on the title and the entry",
       [](ScriptedHost& h) {
         h.Scan(Scan::kF10);
         // Column 32 lies on the title "Lage" in row 1, and the cell clicked next lies on "Nach
         // unten" in row 4.
         Click(h, 1, 32);
         Click(h, 4, 33);
       },
       4},
      {"Esc runs nothing",
       [](ScriptedHost& h) { h.Scan(Scan::kF10).Scan(Scan::kRight, 3).Scan(Scan::kDown).Esc(); },
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateDocument fresh(original);
    host.Type("2");
    c.keys(host);
    host.Esc();
    // Row 3 means that no command ran, so Esc has already ended the workshop and more keys would
    // be left over.
    if (c.top != 3) host.Scan(Scan::kRight).Enter();  // "Verwerfen"
    Workshop workshop(console, fresh, "TEST", nullptr, host.clock);
    EXPECT_FALSE(workshop.Run().saveFailed);
    EXPECT_EQ(WindowEntry(fresh.Record(), 2, 1).Top, c.top);
    // The name field started 11 rows below the top of the window (14 - 3) and has to keep this
    // distance, which shows that the menu runs the same move as the arrow key.
    EXPECT_EQ(WindowEntry(fresh.Record(), 2, 1).NameRow, c.top + 11);
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST_F(WorkshopTest, F10DimsWhatCannotApplyAndDoesNotRunIt) {
  // At the start nothing can be undone or redone: "Bearbeiten" shows both dimmed, none
  // highlighted, and neither Enter nor their letters run anything.
  host.Scan(Scan::kF10).Scan(Scan::kRight);
  // The script stops with the menu open, so Run ends by ScriptEnded and the console still shows
  // the menu for the checks that follow.
  EXPECT_THROW(Run(), ScriptEnded);
  EXPECT_EQ(test::RowChars(console, 3, 11, 20), Cp437FromUtf8("Rückgängig"));
  // Columns 10 to 20 are eleven cells, hence eleven times the attribute of a dimmed entry.
  EXPECT_EQ(test::RowAttributes(console, 3, 10, 20), std::string(11, '\x78'));
  EXPECT_EQ(test::RowAttributes(console, 4, 10, 20), std::string(11, '\x78'));

  // After a change Undo can be chosen, and is highlighted first; Redo stays dimmed.
  document = TemplateDocument(original);
  host.Type("2").Scan(Scan::kDown).Scan(Scan::kF10).Scan(Scan::kRight);
  EXPECT_THROW(Run(), ScriptEnded);
  // Column 10 is the blank before the label and column 11 its first letter, which has an attribute
  // of its own even in the highlighted entry; the nine cells after it match the first.
  EXPECT_EQ(test::RowAttributes(console, 3, 10, 20), "\x4F\x4E" + std::string(9, '\x4F'));
  EXPECT_EQ(test::RowAttributes(console, 4, 10, 20), std::string(11, '\x78'));

  // In situation 1, K has no previous situation: dimmed in "Template", its letter does nothing.
  document = TemplateDocument(original);
  host.Scan(Scan::kF10).Type("t");
  EXPECT_THROW(Run(), ScriptEnded);
  // Entries start in row 3, so the fourth one is three rows further down, in row 6.
  const int copyRow = 3 + 3;  // the fourth entry: Next, Previous, Settings, Copy
  EXPECT_EQ(test::RowChars(console, copyRow, 38, 65), "Kopie der vorigen Situation ");
  EXPECT_EQ(console.AttributeAt(38, copyRow), 0x78);
  EXPECT_EQ(console.AttributeAt(38, 4), 0x78);  // "Vorige Situation" too
  // If K ran from here, its note would stay harmless, but a menu closed by it would let the Esc
  // end the workshop early and leave keys behind; KeysLeft at the end notices that.
  host.Scan(Scan::kF10).Type("tk").Esc();
  // The first menu was left without a choice, so F10 opens at its starting place and Right reaches
  // "Bearbeiten". Enter and both letters meet dimmed entries, and the menu stays open until Esc.
  host.Scan(Scan::kF10).Scan(Scan::kRight).Enter().Type("rw").Esc();
  host.Esc();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_FALSE(document.Modified());
  EXPECT_FALSE(document.Undo());
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST_F(WorkshopTest, AClickOnF1HilfeInRow25OpensTheHelp) {
  // " Situation 2/3 Fenster 1/2 (5,3)-(30,12) Name Z14 10-40 Schieben F1 Hilfe"
  const int help = 66;
  host.Type("2");
  // The label has eight cells, 66 to 73, and this clicks the last of them, so the right border
  // counts as inside. The click beside it further down tests the cell just left of the border.
  Click(host, 25, help + 7);
  // The help text waits for keys that do not come, which leaves it on the console to be searched.
  EXPECT_THROW(Run(), ScriptEnded);
  EXPECT_EQ(test::RowChars(console, 25, help, help + 7), "F1 Hilfe");
  bool shown = false;
  for (int row = 1; row <= kRows; ++row)
    shown = shown || test::RowLine(console, row).find("Tasten der Werkstatt") != std::string::npos;
  EXPECT_TRUE(shown);

  // Moving off before the release, a press beside it, a click while a note stands there:
  // nothing opens, and the Esc after them ends the run.
  host.Type("2").Mouse(Mouse(MouseEvent::Kind::kPress, 25, help));
  // A click needs press and release both on the label; here the press was on it and the release
  // two cells to the left.
  host.Mouse(Mouse(MouseEvent::Kind::kRelease, 25, help - 2));
  Click(host, 25, help - 1);
  Click(host, 24, help);
  host.Type("\x1a");  // "Nichts rückgängig zu machen." stands in row 25
  // Row 25 is covered by the note when the button goes down, so the cell is not a label at that
  // moment and the click does not count.
  Click(host, 25, help);
  host.Esc();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST_F(WorkshopTest, TheButtonsOfTheQuestionsCanBeClicked) {
  // "  [Speichern]  [Verwerfen]  [Zurück]": 2-13, 14-26, 27-36.
  const struct {
    const char* what;
    int column;
    int saves;
    bool back;  // "Zurück": the workshop goes on and ends with Esc and "Verwerfen"
  } cases[] = {
      {"Speichern", 5, 1, false},
      {"Verwerfen", 20, 0, false},
      {"Zurück", 30, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    document = TemplateDocument(original);
    // Reset for each case because the table expects the number of its own saves.
    saves = 0;
    host.Type("2").Scan(Scan::kDown).Esc();
    // The three columns lie inside the ranges given above, so the click has to choose the button
    // without the highlight being moved to it first.
    Click(host, 25, c.column);
    // "Zurück" returns to the workshop with the edit still unsaved, so the end has to be asked for
    // a second time.
    if (c.back) host.Esc().Scan(Scan::kRight).Enter();
    EXPECT_FALSE(Run().saveFailed);
    EXPECT_EQ(saves, c.saves);
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
  // The question about a Fehler: "  [Trotzdem speichern]  [Zurück]".
  WindowEntry(original, 2, 1).TextForeground = 20;
  document = TemplateDocument(original);
  saves = 0;
  // F2 saves even an unchanged document, and the colour value 20 counts as a Fehler, so the
  // question comes up without an edit.
  host.Scan(Scan::kF2);
  Click(host, 25, 10);
  // The document was not edited and the save marked it saved, so this ends the workshop without a
  // question.
  host.Esc();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(saves, 1);
}

TEST_F(WorkshopTest, ASecondClickOnTheSameCellSelectsTheWindowBelow) {
  // Window 2 of situation 2 over window 1: (7,25) lies in both, (7,10) in window 1 alone.
  WindowEntry(original, 2, 2) = {20, 5, 50, 10, 0, 7, 20, 50, 18, 10, 0, 3};
  const struct {
    const char* what;
    // PressedWindow compares the cell with that of the previous left press. On the same cell it
    // goes from the selected window to the next one below, and after the lowest it starts again at
    // the top: 2, 1, 2.
    std::function<void(ScriptedHost&)> clicks;
    int moved;  // the window the Down afterwards moves
  } cases[] = {
      {"one click: the topmost", [](ScriptedHost& h) { Click(h, 7, 25); }, 2},
      {"a second: the one below",
       [](ScriptedHost& h) {
         // The release between the clicks applies a record without movement, so Change reports no
         // change and the remembered cell stays; a drag that moved something would forget it.
         Click(h, 7, 25);
         Click(h, 7, 25);
       },
       1},
      {"a third: round to the topmost",
       [](ScriptedHost& h) {
         for (int i = 0; i < 3; ++i) Click(h, 7, 25);
       },
       2},
      {"a click elsewhere between",
       [](ScriptedHost& h) {
         Click(h, 7, 25);
         // The click in window 1 replaces the remembered cell, so the next click on (7,25) counts
         // as a first one and takes the topmost window again.
         Click(h, 7, 10);
         Click(h, 7, 25);
       },
       2},
      {"a key between",
       [](ScriptedHost& h) {
         Click(h, 7, 25);
         // The three presses leave the arrow mode as it was, so what matters is that a key was
         // pressed at all: Dispatch forgets the last press.
         h.Type("ggg");  // round the three arrow modes
         Click(h, 7, 25);
       },
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    document = TemplateDocument(original);
    host.Type("2");
    c.clicks(host);
    host.Scan(Scan::kDown);
    Discard();
    EXPECT_FALSE(Run().saveFailed);
    // The other one of windows 1 and 2: 3 - 1 = 2 and 3 - 2 = 1. It has to stay where it was.
    const int still = 3 - c.moved;
    EXPECT_EQ(WindowEntry(document.Record(), 2, c.moved).Top,
              WindowEntry(original, 2, c.moved).Top + 1);
    EXPECT_EQ(WindowEntry(document.Record(), 2, still).Top, WindowEntry(original, 2, still).Top);
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST_F(WorkshopTest, AFailedSaveKeepsTheEditsAndAtTheEndGivesExitCode1) {
  saveProblem = "Kann TEST.VLX nicht schreiben: Kein Platz.";
  // F2 makes the first failing attempt. It leaves the document modified, so the Esc that follows
  // still asks.
  host.Type("2").Scan(Scan::kDown).Scan(Scan::kF2);
  // A failed save keeps the question open with another prompt, while a declined one would return
  // to the workshop.
  host.Esc().Enter();               // Speichern fails: asked again
  host.Scan(Scan::kRight).Enter();  // Verwerfen
  const WorkshopEnd end = Run();
  // Reported because the last save made inside the question failed before the edits were
  // discarded; the reason is passed on unchanged.
  EXPECT_TRUE(end.saveFailed);
  EXPECT_EQ(end.problem, saveProblem);
  EXPECT_EQ(saves, 2);
  EXPECT_TRUE(document.Modified());
}

TEST_F(WorkshopTest, AFailedF2ThenVerwerfenEndsWithExitCode0) {
  saveProblem = "Kann TEST.VLX nicht schreiben: Kein Platz.";
  host.Type("2").Scan(Scan::kDown).Scan(Scan::kF2);
  // The end question remembers just the saves it made itself, so the earlier failure of F2 does
  // not count when the edits are then discarded by choice.
  host.Esc().Scan(Scan::kRight).Enter();  // Verwerfen, without a save in the question
  const WorkshopEnd end = Run();
  EXPECT_FALSE(end.saveFailed);
  EXPECT_EQ(end.problem, "");
  EXPECT_EQ(saves, 1);
}

TEST_F(WorkshopTest, SaveShowsGespeichertInRow25) {
  host.Type("2").Scan(Scan::kDown).Type("\x13");
  host.Esc();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(saves, 1);
  // The note is still readable after the end: Esc clears the stored message, but an unmodified
  // document ends the run before anything is drawn again.
  EXPECT_EQ(test::RowLine(console, 25), " TEST.VLX gespeichert.");
}

TEST_F(WorkshopTest, SavingWhileAFehlerStandsAsksFirst) {
  WindowLayout& e = WindowEntry(original, 2, 1);
  e.TextForeground = 20;
  document = TemplateDocument(original);
  // Enter without an arrow takes the second button, so hitting F2 and Enter by habit declines the
  // save. The counter below therefore stops at 1 for two attempts.
  host.Scan(Scan::kF2).Enter();                    // "Zurück" is chosen first
  host.Scan(Scan::kF2).Scan(Scan::kLeft).Enter();  // "Trotzdem speichern"
  host.Esc();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(saves, 1);
}

TEST_F(WorkshopTest, AChangeCausingAFindingKeepsThePlaceInRow25AndCountsIt) {
  WindowLayout& e = WindowEntry(original, 2, 1);
  // The name field is now 30-40 and aligned to the right; 25 columns to the left make it 5-15, too
  // close to column 1 for a long name.
  e.NameStart = 30;
  e.NameAlignment = static_cast<uint8_t>(Alignment::kRight);
  document = TemplateDocument(original);
  using K = MouseEvent::Kind;
  // The name field dragged left by 25: the long sample name would start before column 1.
  host.Type("2").Mouse(Mouse(K::kPress, 14, 35)).Mouse(Mouse(K::kDrag, 14, 10));
  host.Mouse(Mouse(K::kRelease, 14, 10)).Scan(Scan::kF1).Esc();
  Discard();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(WindowEntry(document.Record(), 2, 1).NameStart, 5);
  // The star marks unsaved edits. Here the count of findings stands where "F1 Hilfe" is shown when
  // the selected window has none.
  const std::string counted =
      " Situation 2/3 Fenster 1/2 (5,3)-(30,12) Name Z14 5-15 Schieben * 1 Hinweis (P)";
  // This finds the first screen drawn after the release. The one before it still shows the drag:
  // same coordinates, but no star, because the document had not been changed yet.
  const auto shown = std::find(host.rows25.begin(), host.rows25.end(), counted);
  ASSERT_NE(shown, host.rows25.end()) << host.rows25.back();
  EXPECT_NE((shown - 1)->find("5-15"), std::string::npos) << *(shown - 1);  // the drag's preview
  // A finding is counted in row 25 and its text belongs to the list opened by P, so no row may
  // start with the wording of one.
  for (const std::string& row : host.rows25)
    EXPECT_FALSE(row.starts_with(" Hinweis: ") || row.starts_with(" Fehler: ")) << row;
}

TEST_F(WorkshopTest, Row25CountsTheFindingsOfTheSelectedWindowOnly) {
  WindowEntry(original, 2, 1).TextForeground = 20;  // a Fehler in window 1 from the start
  document = TemplateDocument(original);
  using K = MouseEvent::Kind;
  // Window 2's name field dragged into its own window: a Hinweis about window 2.
  host.Type("2").Mouse(Mouse(K::kPress, 15, 55)).Mouse(Mouse(K::kDrag, 10, 55));
  // Row 10 lies inside window 2, which covers rows 3-12 and columns 45-70. Tab then goes from
  // window 2 round to window 1, where the Fehler of window 1 is counted again.
  host.Mouse(Mouse(K::kRelease, 10, 55)).Type("\t");
  Discard();
  EXPECT_FALSE(Run().saveFailed);
  // The rows are expected in this order: window 1 at the start, window 2 during the drag, window 2
  // after the release, and window 1 after Tab. Each shows one finding although the record holds
  // two in the later rows.
  const std::vector<std::string> expected = {
      " Situation 2/3 Fenster 1/2 (5,3)-(30,12) Name Z14 10-40 Schieben 1 Fehler (P)",
      " Situation 2/3 Fenster 2/2 (45,3)-(70,12) Name Z10 50-70 Schieben 1 Hinweis (P)",  // the
                                                                                          // preview
      // One cell too long with the "*": the labels shorten, nothing goes.
      " Sit. 2/3 Fen. 2/2 (45,3)-(70,12) Z10 50-70 Schieben * 1 Hinweis (P)",
      " Situation 2/3 Fenster 1/2 (5,3)-(30,12) Name Z14 10-40 Schieben * 1 Fehler (P)",
  };
  auto at = host.rows25.begin();
  for (const std::string& row : expected) {
    at = std::find(at, host.rows25.end(), row);
    ASSERT_NE(at, host.rows25.end()) << row;
  }
}

TEST_F(WorkshopTest, PListsFehlerFirstAndEnterSelectsTheFindingsSituationAndWindow) {
  // A Hinweis about 2/2 stands before the Fehler about 3/2 in the record's order.
  auto hintAndError = [](TemplateRecord& r) {
    // Row 10 puts the name field into its own window, which is a Hinweis; the colour 20 in the
    // other line is a Fehler.
    WindowEntry(r, 2, 2).NameRow = 10;
    WindowEntry(r, 3, 2).TextForeground = 20;
  };
  const struct {
    const char* what;
    // Runs before the document is built, since it edits the record or removes a screen file. A
    // finding without a window, such as a missing TEST.3, selects its situation and keeps the
    // window; one about a setting has no situation and selects nothing.
    std::function<void(TemplateRecord&)> findings;
    std::function<void(ScriptedHost&)> keys;  // in the list
    std::string row;                          // how row 25 begins after it
  } cases[] = {
      {"Enter takes the Fehler", hintAndError, [](ScriptedHost& h) { h.Enter(); },
       " Situation 3/3 Fenster 2/3 "},
      {"the Hinweis after it", hintAndError, [](ScriptedHost& h) { h.Scan(Scan::kDown).Enter(); },
       " Situation 2/3 Fenster 2/2 "},
      {"Esc stays", hintAndError, [](ScriptedHost& h) { h.Esc(); }, " Situation 2/3 Fenster 1/2 "},
      {"a setting's Fehler only closes the list",
       [](TemplateRecord& r) { r.StatusForeground = 20; }, [](ScriptedHost& h) { h.Enter(); },
       " Situation 2/3 Fenster 1/2 "},
      {"a missing screen's situation", [](TemplateRecord&) { std::remove("TEST.3"); },
       [](ScriptedHost& h) { h.Enter(); }, " Situation 3/3 Fenster 1/3 "},
      {"no findings", [](TemplateRecord&) {}, [](ScriptedHost& h) { h.Enter(); },
       " Situation 2/3 Fenster 1/2 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written again for each case because one of them removes TEST.3, and a missing screen would
    // add a finding to the cases after it.
    ScratchFolder::WriteScreens("TEST");
    TemplateRecord record = RoomyRecord();
    c.findings(record);
    document = TemplateDocument(record);
    host.rows25.clear();
    // The digit fixes the starting place at situation 2, window 1, so staying there and being sent
    // elsewhere can be told apart.
    host.Type("2P");
    c.keys(host);
    host.Esc();  // nothing changed: the workshop ends
    EXPECT_FALSE(Run().saveFailed);
    ASSERT_FALSE(host.rows25.empty());
    // The last row recorded was drawn after the list had closed and before the final Esc, so it
    // shows the selection the list left.
    EXPECT_TRUE(host.rows25.back().starts_with(c.row)) << host.rows25.back();
  }
}

TEST_F(WorkshopTest, F2AndTheEndQuestionAskFirstWhileAScreenIsMissingOrTooLong) {
  const struct {
    const char* what;
    std::function<void()> screens;
    // Two or none: a screen that is missing or too long brings up the question at both saves,
    // because each of them checks the screens again.
    int questions;  // of the two saves: F2, then "Speichern" at the end
  } cases[] = {
      {"every screen there", [] {}, 0},
      {"TEST.3 missing", [] { std::remove("TEST.3"); }, 2},
      {"TEST.2 too long",
       [] {
         std::string rows;
         // Thirty lines are more than a screen holds, which the check reports as a Fehler.
         for (int row = 1; row <= 30; ++row) rows += "Zeile\r\n";
         ScratchFolder::Write("TEST.2", rows);
       },
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder::WriteScreens("TEST");
    c.screens();
    document = TemplateDocument(original);
    saves = 0;
    host.Type("2").Scan(Scan::kDown).Scan(Scan::kF2);
    if (c.questions > 0) host.Enter();                    // "Zurück"
    // The second Down makes the document modified again in the case where F2 has already saved;
    // without it Esc would end the workshop and leave the Enter unread.
    host.Scan(Scan::kDown).Esc().Enter();                 // "Speichern"
    if (c.questions > 0) host.Scan(Scan::kLeft).Enter();  // "Trotzdem speichern"
    EXPECT_FALSE(Run().saveFailed);
    // With a question the first save is declined and one remains; without one both saves go
    // through.
    EXPECT_EQ(saves, c.questions > 0 ? 1 : 2);
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

// The scripted host that keeps the text of every screen shown, rows joined by line breaks.
class ScreenKeepingHost : public ScriptedHost {
 public:
  void Show(const ScreenView& screen) override {
    ScriptedHost::Show(screen);
    std::string text;
    for (int row = 1; row <= kRows; ++row) {
      for (const Cell& cell : screen.screen.Row(row))
        text.push_back(static_cast<char>(cell.Glyph()));
      // The line break keeps a searched text from matching across the end of one row and the start
      // of the next.
      text.push_back('\n');
    }
    screens.push_back(text);
  }
  // How many times the text (CP437) came into sight: runs of screens shown that contain it.
  int TimesShown(const std::string& cp437) const {
    // Counts the changes from absent to present. A text on screens 1, 2 and 4 but not on 3 was
    // shown twice, so drawing the same question again while arrows move its highlight does not
    // raise the count.
    int times = 0;
    bool before = false;
    for (const std::string& screen : screens) {
      const bool now = screen.find(cp437) != std::string::npos;
      if (now && !before) ++times;
      before = now;
    }
    return times;
  }
  std::vector<std::string> screens;
};

// The workshop on TEST.VLX in a scratch folder, saving through the template writer and keeping
// edits in TEST.SAV by the scripted host's clock.
class WorkshopOnDiskTest : public ::testing::Test {
 protected:
  // TEST.VLX has to exist before Open, because the workshop remembers the file's identity when it
  // is constructed.
  WorkshopOnDiskTest() {
    WriteRecordFile("TEST.VLX", original);
    ScratchFolder::WriteScreens("TEST");
  }
  // Opens the workshop on the document: it knows TEST.VLX as it is now.
  std::unique_ptr<Workshop> Open() {
    // Reset so that each workshop starts as if TEST.VLX had just been opened and no earlier run
    // had kept anything. The lambdas below work on this one object, so what a keep notes in it is
    // seen by the next keep and by the save.
    kept = {};
    kept.name = "TEST";
    kept.keptPath = KeptEditPath("TEST");
    kept.fingerprint = FingerprintOf(original);
    // The constructor takes the file's identity at this moment. A test therefore changes TEST.VLX
    // after Open and before Run; a change made earlier would count as the known state.
    return std::make_unique<Workshop>(
        console, document, "TEST",
        [this](TemplateDocument& d, std::string& problem) {
          return SaveTemplate(d, kept, problem);
        },
        host.clock, [this](const TemplateRecord& edited) { return KeepEdit(edited, kept); });
  }
  // What the kept edits are tied to: the template as the test wrote it.
  OpenedTemplate kept;
  int Questions() const {
    return host.TimesShown(Cp437FromUtf8("TEST.VLX wurde inzwischen geändert."));
  }
  // Copies the record's bytes as they lie in memory, which is also how the tests expect them in
  // the file. The two pointers in the braces form a range, so the vector gets sizeof record
  // elements.
  static std::vector<uint8_t> Bytes(const TemplateRecord& record) {
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return {p, p + sizeof record};
  }
  // Window 1 of situation 2 moved right, then also down: what the keys below make.
  TemplateRecord Right() const { return MoveWindow(original, 2, 1, 0, 1); }
  TemplateRecord RightDown() const { return MoveWindow(Right(), 2, 1, 1, 0); }

  ScratchFolder folder;
  ScreenKeepingHost host;
  Console console{host};
  TemplateRecord original = RoomyRecord();
  // Moves window 2, while the scripts move window 1, so the bytes in a file show whose edit it
  // holds.
  TemplateRecord other = MoveWindow(RoomyRecord(), 2, 2, 1, 0);  // another program's edit
  TemplateDocument document{original};
};

// The ways another program changes TEST.VLX after the workshop opened it.
void WriteInPlace(const TemplateRecord& record) {
  WriteRecordFile("TEST.VLX", record);
}
void RenameOver(const TemplateRecord& record) {
  // Writing a second file and renaming it over the name gives TEST.VLX another identity, not just
  // other contents.
  WriteRecordFile("OTHER.TMP", record);
  std::filesystem::rename("OTHER.TMP", "TEST.VLX");
}
void WriteKeepingTheTime(const TemplateRecord& record) {
  // Puts the old time back after writing a record of the same size. Time and size then give no
  // sign of the change, and it can be noticed by the contents alone.
  const auto time = std::filesystem::last_write_time("TEST.VLX");
  WriteRecordFile("TEST.VLX", record);
  std::filesystem::last_write_time("TEST.VLX", time);
}
void Remove(const TemplateRecord&) {
  // The record is unused; the parameter is there so that this fits the same function pointer as
  // the other three.
  std::filesystem::remove("TEST.VLX");
}

TEST_F(WorkshopOnDiskTest, AFileChangedSinceOpeningIsNotReplacedWithoutAQuestion) {
  const struct {
    const char* what;
    void (*change)(const TemplateRecord&);
  } cases[] = {{"written anew", WriteInPlace},
               {"another file renamed over it", RenameOver},
               {"same inode, size and time, other bytes", WriteKeepingTheTime},
               {"removed", Remove}};
  for (const auto& c : cases) {
    // The previous case changed or removed the file, and its identity is taken again by Open
    // below.
    WriteRecordFile("TEST.VLX", original);
    std::filesystem::remove("TEST.BAK");
    document = TemplateDocument(original);
    host.screens.clear();
    // The third button is highlighted at first, so Enter alone means "Zurück" and nothing is
    // written.
    host.Type("2").Scan(Scan::kRight).Scan(Scan::kF2).Enter();  // F2, then "Zurück"
    host.Esc().Scan(Scan::kRight).Enter();                      // end: "Verwerfen"
    std::unique_ptr<Workshop> workshop = Open();
    c.change(other);
    workshop->Run();
    // One question, from F2. Discarding at the end does not save and so does not ask about the
    // file again.
    EXPECT_EQ(Questions(), 1) << c.what;
    EXPECT_GE(host.TimesShown(" Nicht gespeichert."), 1) << c.what;
    // In the case that removes it the file has to stay away or at least is not compared; in the
    // other three it must still hold the other program's bytes.
    if (std::filesystem::exists("TEST.VLX")) {
      EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(other)) << c.what;
    }
    // A save would have made a backup, so its absence shows that none took place.
    EXPECT_FALSE(std::filesystem::exists("TEST.BAK")) << c.what;
    EXPECT_EQ(host.KeysLeft(), 0u) << c.what;
  }
}

TEST_F(WorkshopOnDiskTest, OverwriteSavesTheEditsAndTheOtherFileBecomesTheBackup) {
  // Two steps left from "Zurück" reach "Überschreiben", which saves over the changed file.
  host.Type("2").Scan(Scan::kRight).Scan(Scan::kF2).Scan(Scan::kLeft, 2).Enter();
  host.Scan(Scan::kDown).Scan(Scan::kF2);  // the file is the workshop's own again: no question
  host.Esc();
  std::unique_ptr<Workshop> workshop = Open();
  RenameOver(other);
  workshop->Run();
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(RightDown()));
  // The first save put the other program's file into the backup; the second save replaced that
  // with the result of the first, so Right() is there at the end.
  EXPECT_EQ(ScratchFolder::Read("TEST.BAK"), Bytes(Right()));
  EXPECT_FALSE(document.Modified());
}

TEST_F(WorkshopOnDiskTest, ReloadTakesTheFileAsNewlyOpenedAndForgetsTheEdits) {
  // One step left from "Zurück" is "Neu laden".
  host.Type("2").Scan(Scan::kRight).Scan(Scan::kF2).Scan(Scan::kLeft).Enter();
  host.Scan(Scan::kF2);  // nothing changed since the reload: no question, nothing to undo
  // The reload replaced the document together with its history, so Ctrl-Z finds nothing although a
  // move was made before.
  host.Type("\x1a");
  host.Esc();
  std::unique_ptr<Workshop> workshop = Open();
  WriteInPlace(other);
  workshop->Run();
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(Bytes(document.Record()), Bytes(other));
  EXPECT_FALSE(document.Modified());
  EXPECT_GE(host.TimesShown(" TEST.VLX neu geladen."), 1);
  EXPECT_GE(host.TimesShown(Cp437FromUtf8(" Nichts rückgängig zu machen.")), 1);
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(other));
}

TEST_F(WorkshopOnDiskTest, AFileThatCannotBeReloadedSaysWhyAndKeepsTheEdits) {
  host.Type("2").Scan(Scan::kRight).Scan(Scan::kF2).Scan(Scan::kLeft).Enter();
  host.Esc().Scan(Scan::kRight).Enter();
  std::unique_ptr<Workshop> workshop = Open();
  // Seven bytes are too few for a template, so the reading fails, the reload is given up and the
  // choice counts as "Zurück".
  ScratchFolder::Write("TEST.VLX", "zu kurz");
  workshop->Run();
  EXPECT_EQ(Questions(), 1);
  // The reason has to stay in row 25: Save adds its own "Nicht gespeichert." just when no message
  // stands there yet.
  EXPECT_GE(host.TimesShown("Nicht neu geladen."), 1);
  EXPECT_EQ(Bytes(document.Record()), Bytes(Right()));
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"),
            std::vector<uint8_t>({'z', 'u', ' ', 'k', 'u', 'r', 'z'}));
}

TEST_F(WorkshopOnDiskTest, SavesOfAnUnchangedFileAskNothingAndAChangeAfterASaveIsNoticed) {
  // F2 and Ctrl-S both save. The second one meets a file that the workshop itself wrote and has to
  // recognise it as known.
  host.Type("2").Scan(Scan::kRight).Scan(Scan::kF2).Scan(Scan::kDown).Type("\x13");
  host.Esc();
  Open()->Run();
  EXPECT_EQ(Questions(), 0);
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(RightDown()));
  EXPECT_EQ(ScratchFolder::Read("TEST.BAK"), Bytes(Right()));

  // Known is now what the last run saved; another program's change after it asks again.
  host.Type("2").Scan(Scan::kUp).Scan(Scan::kF2).Enter().Esc().Scan(Scan::kRight).Enter();
  // Matches what the first run left in TEST.VLX, so the new workshop starts from a document and a
  // file that agree.
  document = TemplateDocument(RightDown());
  std::unique_ptr<Workshop> workshop = Open();
  WriteInPlace(other);
  workshop->Run();
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(other));
}

TEST_F(WorkshopOnDiskTest, BackInTheTerminalAfterAStopTheWorkshopLooksAtTheFile) {
  // Unchanged: nothing asked. Changed meanwhile: asked; "Überschreiben" saves at once.
  host.Type("2").Scan(Scan::kRight).Resume().Esc().Scan(Scan::kRight).Enter();
  std::unique_ptr<Workshop> workshop = Open();
  // The screens are collected over the whole test, and the count of questions is meant for this
  // run alone.
  host.screens.clear();
  workshop->Run();
  EXPECT_EQ(Questions(), 0);  // the file did not change in this run

  host.screens.clear();
  document = TemplateDocument(original);
  WriteRecordFile("TEST.VLX", original);
  // Resume brings up the question without a save being asked for. "Überschreiben" then saves at
  // once, so the Esc after it finds nothing unsaved.
  host.Type("2").Scan(Scan::kRight).Resume().Scan(Scan::kLeft, 2).Enter().Esc();
  // Open has to come after the file was restored above and before the other program writes, or the
  // difference between the two would be lost.
  workshop = Open();
  WriteInPlace(other);
  workshop->Run();
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(Right()));
  // The file found on disk is not lost by overwriting: the save moved it into the backup.
  EXPECT_EQ(ScratchFolder::Read("TEST.BAK"), Bytes(other));
}

TEST_F(WorkshopOnDiskTest, UnsavedEditsAreKeptHalfAMinuteAfterTheyWereMade) {
  const TemplateRecord right = Right();
  const TemplateRecord rightDown = RightDown();
  const struct {
    const char* what;
    void (*script)(ScriptedHost&);
    // Points to one of the two records above, which have to live as long as the table.
    const TemplateRecord* kept;  // nothing: no TEST.SAV
  } cases[] = {
      {"not before the half minute",
       [](ScriptedHost& h) {
         // One millisecond less than kKeepAfterMs. The discard at the end does not keep anything
         // either, so no file may exist.
         h.Type("2").Scan(Scan::kRight).Pass(29999).Esc().Scan(Scan::kRight).Enter();
       },
       nullptr},
      {"after it",
       [](ScriptedHost& h) {
         h.Type("2").Scan(Scan::kRight).Pass(30000).Esc().Scan(Scan::kRight).Enter();
       },
       &right},
      {"timed from the first edit, not postponed by the next",
       [](ScriptedHost& h) {
         // The time is set at the first edit and stays while edits wait: 20000 + 10000 = 30000 ms.
         // What is written is the record at that moment, so the second edit is in it.
         h.Type("2").Scan(Scan::kRight).Pass(20000).Scan(Scan::kDown).Pass(10000);
         h.Esc().Scan(Scan::kRight).Enter();
       },
       &rightDown},
      {"again after more edits",
       [](ScriptedHost& h) {
         // The first keep happens at 30000 ms within the longer pause and holds the move to the
         // right. Down starts a new half minute, and the second keep replaces the first.
         h.Type("2").Scan(Scan::kRight).Pass(40000).Scan(Scan::kDown).Pass(30000);
         h.Esc().Scan(Scan::kRight).Enter();
       },
       &rightDown},
      {"more edits, but not half a minute after them",
       [](ScriptedHost& h) {
         // The second half minute is 1000 ms short, so the file still holds the state of the first
         // keep.
         h.Type("2").Scan(Scan::kRight).Pass(40000).Scan(Scan::kDown).Pass(29000);
         h.Esc().Scan(Scan::kRight).Enter();
       },
       &right},
      {"never without edits", [](ScriptedHost& h) { h.Type("2").Pass(90000).Esc(); }, nullptr},
      {"not once they are undone",
       [](ScriptedHost& h) { h.Type("2").Scan(Scan::kRight).Type("\x1a").Pass(90000).Esc(); },
       nullptr},
      {"not once they are saved",
       [](ScriptedHost& h) { h.Type("2").Scan(Scan::kRight).Scan(Scan::kF2).Pass(90000).Esc(); },
       nullptr},
  };
  for (const auto& c : cases) {
    WriteRecordFile("TEST.VLX", original);
    std::filesystem::remove("TEST.SAV");
    document = TemplateDocument(original);
    c.script(host);
    const WorkshopEnd end = Open()->Run();
    EXPECT_EQ(host.KeysLeft(), 0u) << c.what;
    // The flag has to agree with the file, since the caller learns from it whether this run left a
    // TEST.SAV behind.
    EXPECT_EQ(end.keptEdit, c.kept != nullptr) << c.what;
    ASSERT_EQ(std::filesystem::exists("TEST.SAV"), c.kept != nullptr) << c.what;
    if (c.kept) {
      const std::vector<uint8_t> file = ScratchFolder::Read("TEST.SAV");
      // An ASSERT, because the next check skips the header by its fixed size and would read past
      // the end of a shorter file.
      ASSERT_EQ(file.size(), kKeptEditFileSize) << c.what;
      EXPECT_EQ(std::vector<uint8_t>(file.begin() + kKeptEditHeaderSize, file.end()),
                Bytes(*c.kept))
          << c.what;
    }
    // A keep must not touch TEST.VLX: while edits are unsaved it holds the original, and after a
    // save or an undo it equals the document.
    EXPECT_EQ(ScratchFolder::Read("TEST.VLX"),
              Bytes(document.Modified() ? original : document.Record()))
        << c.what;
  }
}

TEST_F(WorkshopOnDiskTest, AKeepThatFailsSaysSoInRow25) {
  std::filesystem::create_directory("TEST.SAV");  // nothing can replace a folder
  host.Type("2").Scan(Scan::kRight).Pass(30000);
  host.Esc().Scan(Scan::kRight).Enter();
  const WorkshopEnd end = Open()->Run();
  // The flag is set after a keep that worked, so a failed one leaves it false even though it was
  // tried.
  EXPECT_FALSE(end.keptEdit);
  EXPECT_GE(host.TimesShown(Cp437FromUtf8(
                " Zwischenstand nicht gesichert: TEST.SAV lässt sich nicht schreiben.")),
            1);
  EXPECT_TRUE(std::filesystem::is_directory("TEST.SAV"));
}

// The record part of a kept edit's file, or the whole file when it is shorter than the header.
std::vector<uint8_t> KeptRecordOf(const std::string& path) {
  const std::vector<uint8_t> bytes = ScratchFolder::Read(path);
  if (bytes.size() < kKeptEditHeaderSize) return bytes;
  // The cast turns the unsigned header size into the signed type that iterator arithmetic works
  // with.
  return {bytes.begin() + static_cast<std::ptrdiff_t>(kKeptEditHeaderSize), bytes.end()};
}

TEST_F(WorkshopOnDiskTest, ATimedKeepMovesANameSavThatIsNotTheRunsAsideAndSaysWhere) {
  const TemplateRecord setAside = MoveWindow(original, 2, 2, 1, 0);
  // Carries the fingerprint of the same template and is still moved aside, because this run did
  // not write it.
  ScratchFolder::Write("TEST.SAV", KeptEditBytes(setAside, FingerprintOf(original), 1));
  OpenedTemplate other;  // a second workshop on TEST.VLX
  other.name = "TEST";
  other.keptPath = KeptEditPath("TEST");
  other.fingerprint = FingerprintOf(original);
  const TemplateRecord others = MoveWindow(original, 3, 3, 1, 0);
  host.Type("2").Scan(Scan::kRight).Pass(30000);  // keeps Right(), TEST.SAV goes to TEST.SAV.1
  // Do runs at this point of the script, between the first keep and the next. The other workshop's
  // state does not know TEST.SAV either, so it moves this run's file aside just as this run moved
  // the earlier one.
  host.Do([&] { ASSERT_TRUE(KeepEdit(others, other).ok); });  // the other one's goes to .2
  host.Scan(Scan::kDown).Pass(30000);  // keeps RightDown(), the other one's goes to TEST.SAV.3
  // Up takes back the Down, so the last keep writes Right() again.
  host.Scan(Scan::kUp).Pass(30000);    // TEST.SAV is this run's now: replaced
  host.Esc().Scan(Scan::kRight).Enter();
  const WorkshopEnd end = Open()->Run();
  EXPECT_TRUE(end.keptEdit);
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_EQ(KeptRecordOf("TEST.SAV.1"), Bytes(setAside));
  // The edit of the first keep survives here although the other workshop wrote over its name: each
  // file that is not one's own gets the next free number.
  EXPECT_EQ(KeptRecordOf("TEST.SAV.2"), Bytes(Right()));
  EXPECT_EQ(KeptRecordOf("TEST.SAV.3"), Bytes(others));
  EXPECT_EQ(KeptRecordOf("TEST.SAV"), Bytes(Right()));
  EXPECT_FALSE(std::filesystem::exists("TEST.SAV.4"));
  // .2 is missing because the other workshop moved that file; this list holds what this run moved.
  EXPECT_EQ(kept.movedKept, (std::vector<std::string>{"TEST.SAV.1", "TEST.SAV.3"}));
  for (const char* aside : {"TEST.SAV.1", "TEST.SAV.3"}) {
    // Once for each file moved aside. The last keep replaces the run's own file and has no such
    // note to give.
    EXPECT_EQ(host.TimesShown(Cp437FromUtf8(" Zwischenstand in TEST.SAV gesichert; das vorige "
                                            "heißt jetzt ") +
                              aside + "."),
              1)
        << aside;
  }
}

TEST_F(WorkshopOnDiskTest, AKeepThatCannotMoveTheOtherNameSavAsideWritesNothingAndTheSaveGoesOn) {
  const std::string setAside =
      KeptEditBytes(MoveWindow(original, 2, 2, 1, 0), FingerprintOf(original), 1);
  ScratchFolder::Write("TEST.SAV", setAside);
  // Remembered before the folder is made read-only, because the script and the cleanup below both
  // have to restore it.
  const auto writable = std::filesystem::status(".").permissions();
  const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec;
  host.Type("2").Scan(Scan::kRight).Pass(30000);  // the folder is read-only: TEST.SAV stays
  // Makes the folder writable again after the failed keep, so the save at the end can write
  // TEST.VLX.
  host.Do([&] { std::filesystem::permissions(".", writable); });
  host.Esc().Enter();  // "Speichern"
  WorkshopEnd end;
  bool ran = false;
  {
    // Tells whether permissions hold for the current user. Where they do not, the keep would
    // succeed and the test would have nothing to show.
    const test::FilePermissionsObeyed obeyed;
    std::filesystem::permissions(".", readOnly);
    if (obeyed.Obeyed()) {
      end = Open()->Run();
      ran = true;
    }
    // Needed when the run was left out, since the restoring step in the script did not happen
    // then, and a read-only folder could not be cleaned up.
    std::filesystem::permissions(".", writable);
  }
  // Placed after the block so that the folder's permissions are back before the test returns.
  if (!ran) GTEST_SKIP() << "root renames files in any folder";
  EXPECT_EQ(host.KeysLeft(), 0u);
  EXPECT_FALSE(end.keptEdit);
  EXPECT_FALSE(end.saveFailed);
  EXPECT_GE(host.TimesShown(Cp437FromUtf8(" Zwischenstand nicht gesichert: das vorige TEST.SAV "
                                          "lässt sich nicht umbenennen.")),
            1);
  const std::vector<uint8_t> left = ScratchFolder::Read("TEST.SAV");
  // The whole file is compared, header included: neither the failed keep nor the later save may
  // change a TEST.SAV that belongs to someone else.
  EXPECT_EQ(std::string(left.begin(), left.end()), setAside);
  EXPECT_FALSE(std::filesystem::exists("TEST.SAV.1"));
  // The failed keep left the document alone, so the save at the end writes the edit as usual.
  EXPECT_EQ(ScratchFolder::Read("TEST.VLX"), Bytes(Right()));
}

}  // namespace
}  // namespace kb
