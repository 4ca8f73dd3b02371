#include "workshop/workshop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "chat/check.h"
#include "testing/sample_records.h"
#include "testing/scratch_folder.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"
#include "workshop/edits.h"

namespace kb {
namespace {

// A record with room around window 1 of situation 2 and window 2 beside it.
TemplateRecord RoomyRecord() {
  TemplateRecord record = SoundRecord(3);
  WindowEntry(record, 2, 1) = {5, 3, 30, 12, 14, 1, 10, 40, 14, 15, 4, 1};
  WindowEntry(record, 2, 2) = {45, 3, 70, 12, 0, 7, 50, 70, 15, 10, 0, 3};
  return record;
}

std::array<int, 12> Fields(const WindowLayout& e) {
  return {e.Left,      e.Top,     e.Right,   e.Bottom,         e.TextForeground, e.TextBackground,
          e.NameStart, e.NameEnd, e.NameRow, e.NameForeground, e.NameBackground, e.NameAlignment};
}

MouseEvent Mouse(MouseEvent::Kind kind, int row, int column) {
  MouseEvent event;
  event.kind = kind;
  event.at = {row, column};
  return event;
}

// The scripted host that also keeps row 25 of every screen shown.
class RowKeepingHost : public ScriptedHost {
 public:
  void Show(const ScreenView& screen) override {
    ScriptedHost::Show(screen);
    std::string row;
    for (const Cell& cell : screen.screen.Row(kRows))
      row.push_back(static_cast<char>(cell.Glyph()));
    row.erase(row.find_last_not_of(' ') + 1);
    rows25.push_back(row);
  }
  // A real terminal drops the keys typed before a Ctrl-Break; the test queues the ones after it.
  void DiscardKeys() override {}
  std::vector<std::string> rows25;
};

class WorkshopTest : public ::testing::Test {
 protected:
  // Runs the workshop on situation 2 (PgDn first) with the keys the test queued.
  WorkshopEnd Run() {
    Workshop workshop(
        console, document, "TEST",
        [this](TemplateDocument& d, std::string& problem) {
          ++saves;
          if (!saveProblem.empty()) {
            problem = saveProblem;
            return false;
          }
          saved = d.Record();
          d.MarkSaved();
          return true;
        },
        host.clock);
    return workshop.Run();
  }
  // Queues the end: Esc, then "Verwerfen" on the question when there are changes.
  void Discard() { host.Esc().Scan(Scan::kRight).Enter(); }

  ScratchFolder folder;
  RowKeepingHost host;
  Console console{host};
  TemplateRecord original = RoomyRecord();
  TemplateDocument document{original};
  std::string saveProblem;
  TemplateRecord saved{};
  int saves = 0;
};

TEST_F(WorkshopTest, ArrowsMoveShiftArrowsAndGArrowsResize) {
  const struct {
    const char* what;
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
      {"g",
       [](ScriptedHost& h) { h.Type("g").Scan(Scan::kLeft, 2).Type("G").Scan(Scan::kUp); },
       {5, 2, 28, 11, 14, 1, 10, 40, 13, 15, 4, 1}},
  };
  for (const auto& c : cases) {
    TemplateDocument fresh(original);
    host.Scan(Scan::kPageDown);
    c.keys(host);
    host.Esc().Scan(Scan::kRight).Enter();
    Workshop workshop(console, fresh, "TEST", nullptr, host.clock);
    EXPECT_FALSE(workshop.Run().saveFailed) << c.what;
    EXPECT_EQ(Fields(WindowEntry(fresh.Record(), 2, 1)), c.expected) << c.what;
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

TEST_F(WorkshopTest, TabChoosesTheWindowAndDigitsAndWheelTheSituation) {
  host.Type("2\t").Scan(Scan::kDown);  // window 2 of situation 2 moves
  host.Mouse(Mouse(MouseEvent::Kind::kWheelDown, 5, 5)).Type("\t\t").Scan(Scan::kDown);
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
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 2, 2)),
            (std::array<int, 12>{48, 5, 73, 14, 0, 7, 53, 73, 17, 10, 0, 3}));
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 2, 1)),
            (std::array<int, 12>{5, 3, 25, 10, 14, 1, 10, 40, 20, 15, 4, 1}));
  // Three drags, three steps.
  for (int step = 0; step < 3; ++step) EXPECT_TRUE(document.Undo());
  EXPECT_FALSE(document.Undo());
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 2, 2)), Fields(WindowEntry(original, 2, 2)));
}

TEST_F(WorkshopTest, ANewWindowSizeKeepsTheMessageAndTheDrag) {
  using K = MouseEvent::Kind;
  host.Type("2").Scan(Scan::kDown).Type("\x13").Resized(100, 30);
  host.Mouse(Mouse(K::kPress, 5, 50)).Resized(90, 30).Mouse(Mouse(K::kDrag, 6, 52));
  host.Mouse(Mouse(K::kRelease, 6, 52));
  Discard();
  EXPECT_FALSE(Run().saveFailed);
  const auto saved = std::find(host.rows25.begin(), host.rows25.end(), " TEST.VLX gespeichert.");
  ASSERT_NE(saved, host.rows25.end());
  ASSERT_NE(saved + 1, host.rows25.end());
  EXPECT_EQ(saved[1], saved[0]);  // shown again after the resize, not cleared
  EXPECT_EQ(WindowEntry(document.Record(), 2, 1).Top, WindowEntry(original, 2, 1).Top + 1);
  EXPECT_EQ(WindowEntry(document.Record(), 2, 2).Top, WindowEntry(original, 2, 2).Top + 1);
  EXPECT_EQ(WindowEntry(document.Record(), 2, 2).Left, WindowEntry(original, 2, 2).Left + 2);
}

TEST_F(WorkshopTest, UndoAndRedoStepThroughEveryChange) {
  host.Type("2").Scan(Scan::kRight).Scan(Scan::kRight).Type("\x1a\x1a\x1a\x19");
  Discard();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(WindowEntry(document.Record(), 2, 1).Left, 6);
}

TEST_F(WorkshopTest, KCopiesThePreviousSituationsWindows) {
  host.Type("3k");
  Discard();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 3, 1)), Fields(WindowEntry(original, 2, 1)));
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 3, 2)), Fields(WindowEntry(original, 2, 2)));
  EXPECT_EQ(Fields(WindowEntry(document.Record(), 3, 3)), Fields(WindowEntry(original, 3, 3)));
}

TEST_F(WorkshopTest, EscInTheSevenStepsLeavesTheWindowAsItWas) {
  host.Type("2").Enter().Esc();
  host.Esc();  // nothing changed: ends without a question
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_FALSE(document.Undo());
  EXPECT_FALSE(document.Modified());
}

TEST_F(WorkshopTest, EndQuestionSavesDiscardsOrGoesBackAndCtrlCAsksTheSame) {
  // Esc: "Zurück", then Ctrl-C: "Speichern".
  host.Type("2").Scan(Scan::kDown).Esc().Scan(Scan::kRight, 2).Enter().Type("\x03").Enter();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(WindowEntry(saved, 2, 1).Top, 4);
  EXPECT_FALSE(document.Modified());
}

TEST_F(WorkshopTest, CtrlBreakAsksTheEndQuestionToo) {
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
      host.Type("2").Scan(Scan::kDown);
      d.open(host);
      // A Break: the end question, "Speichern". Typed: ignored; Esc leaves, Down moves the
      // window once more, then Esc and "Speichern".
      if (typed)
        host.Type("\x03").Esc().Scan(Scan::kDown).Esc().Enter();
      else
        host.Break().Enter();
      const int savesBefore = saves;
      bool saveFailed = true;
      EXPECT_NO_THROW(saveFailed = Run().saveFailed) << what;
      EXPECT_FALSE(saveFailed) << what;
      EXPECT_EQ(saves, savesBefore + 1) << what;
      const TemplateRecord expected = MoveWindow(original, 2, 1, typed ? 2 : 1, 0);
      EXPECT_TRUE(SameBytes(saved, expected)) << what;
      EXPECT_NE(std::find(host.rows25.begin(), host.rows25.end(),
                          Cp437FromUtf8("  [Speichern]  [Verwerfen]  [Zurück]")),
                host.rows25.end())
          << what;
      EXPECT_EQ(host.KeysLeft(), 0u) << what;
    }
  }
}

TEST_F(WorkshopTest, AFailedSaveKeepsTheEditsAndAtTheEndGivesExitCode1) {
  saveProblem = "Kann TEST.VLX nicht schreiben: Kein Platz.";
  host.Type("2").Scan(Scan::kDown).Scan(Scan::kF2);
  host.Esc().Enter();               // Speichern fails: asked again
  host.Scan(Scan::kRight).Enter();  // Verwerfen
  const WorkshopEnd end = Run();
  EXPECT_TRUE(end.saveFailed);
  EXPECT_EQ(end.problem, saveProblem);
  EXPECT_EQ(saves, 2);
  EXPECT_TRUE(document.Modified());
}

TEST_F(WorkshopTest, AFailedF2ThenVerwerfenEndsWithExitCode0) {
  saveProblem = "Kann TEST.VLX nicht schreiben: Kein Platz.";
  host.Type("2").Scan(Scan::kDown).Scan(Scan::kF2);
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
  EXPECT_EQ(test::RowLine(console, 25), " TEST.VLX gespeichert.");
}

TEST_F(WorkshopTest, SavingWhileAFehlerStandsAsksFirst) {
  WindowLayout& e = WindowEntry(original, 2, 1);
  e.TextForeground = 20;
  document = TemplateDocument(original);
  host.Scan(Scan::kF2).Enter();                    // "Zurück" is chosen first
  host.Scan(Scan::kF2).Scan(Scan::kLeft).Enter();  // "Trotzdem speichern"
  host.Esc();
  EXPECT_FALSE(Run().saveFailed);
  EXPECT_EQ(saves, 1);
}

TEST_F(WorkshopTest, AChangeCausingAFindingShowsItInRow25) {
  WindowLayout& e = WindowEntry(original, 2, 1);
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
  // The row 25 shown right after the release names the finding, in the hint's words.
  const auto shown = std::find_if(host.rows25.begin(), host.rows25.end(), [](const std::string& r) {
    return r.starts_with(" Hinweis: ") || r.starts_with(" Fehler: ");
  });
  ASSERT_NE(shown, host.rows25.end());
  EXPECT_TRUE(shown->starts_with(" Hinweis: der Beispielname mit Klammern (24 Zeichen)")) << *shown;
  // Too long for the row: it ends at a blank and points to the list of findings.
  EXPECT_TRUE(shown->ends_with(" ... (P)")) << *shown;
  EXPECT_GT(shown->size(), 70u) << "cut at the last blank with room, not earlier";
  EXPECT_LE(shown->size(), 80u);
  EXPECT_NE((shown - 1)->find("5-15"), std::string::npos) << *(shown - 1);  // the drag's preview
  EXPECT_EQ(host.rows25.front().find("Fehler"), std::string::npos);
}

TEST_F(WorkshopTest, Row25ShowsTheFindingOfTheSelectedWindowNotAnEarlierOne) {
  WindowEntry(original, 2, 1).TextForeground = 20;  // a Fehler in window 1 from the start
  document = TemplateDocument(original);
  using K = MouseEvent::Kind;
  // Window 2's name field dragged into its own window: a Hinweis about window 2.
  host.Type("2").Mouse(Mouse(K::kPress, 15, 55)).Mouse(Mouse(K::kDrag, 10, 55));
  host.Mouse(Mouse(K::kRelease, 10, 55));
  Discard();
  EXPECT_FALSE(Run().saveFailed);
  const auto shown = std::find_if(host.rows25.begin(), host.rows25.end(), [](const std::string& r) {
    return r.starts_with(" Hinweis: ") || r.starts_with(" Fehler: ");
  });
  ASSERT_NE(shown, host.rows25.end());
  EXPECT_EQ(*shown, " Hinweis: das Namensfeld liegt im eigenen Fenster und verdeckt dessen Text.");
  // Window 1's Fehler stands first in the check, and no row 25 shows it.
  const std::vector<Finding> findings = CheckRecord(document.Record());
  const auto first = std::find_if(findings.begin(), findings.end(), [](const Finding& f) {
    return f.situation == 2 && f.window == 1 && f.kind == FindingKind::kError;
  });
  ASSERT_NE(first, findings.end());
  const std::string windowOne = Cp437FromUtf8(FindingLineWithoutPlace(*first)).substr(0, 40);
  for (const std::string& row : host.rows25)
    EXPECT_EQ(row.find(windowOne), std::string::npos) << row;
}

}  // namespace
}  // namespace kb
