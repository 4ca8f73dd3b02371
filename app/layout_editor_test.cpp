/*
 * Drives the layout editor with scripted keys and checks what ends up on the console, in the
 * template record and in the last used choices. The fixture prepares a template and its screen
 * files in a scratch folder. A test queues its keys first and then calls Edit. Where the keys run
 * out before the situation is finished, ScriptEnded breaks off the run, and the console still
 * shows the step that was waiting for input.
 */
#include "app/layout_editor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/cp437.h"
#include "console/program_exit.h"
#include "testing/scratch_folder.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

class LayoutEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearTemplate(target.record);
    ApplyLayoutDefaults(target.record, last);
    target.name = "TEST";
    target.record.OpenBracket = '[';
    target.record.CloseBracket = ']';
    for (int k = 1; k <= 10; ++k) ScratchFolder::Write("TEST." + std::to_string(k), Screen(k));
  }
  // The 80 dots fill row 1 exactly, so a redrawn screen can be told from one that still carries
  // window marks.
  static std::string Screen(int k) {
    return "\x1b[2J\x1b[1;32m" + std::string(80, '.') + "\x1b[0mSituation " + std::to_string(k);
  }
  // Confirms all seven steps of a window with their starting values.
  void AcceptWindow() {
    for (int i = 0; i < 7; ++i) host.Enter();
  }
  // Places a window at (10,5)-(29,14) in white on blue, name field 10-40 in row 4, yellow,
  // right-aligned.
  void TypeSampleWindow() {
    // The corner starts at (1,1), so 9 steps right and 4 down give (10,5).
    host.Scan(Scan::kRight, 9).Scan(Scan::kDown, 4).Enter();
    // The lower right corner starts from the upper left one: 10 + 19 = 29 and 5 + 9 = 14.
    host.Scan(Scan::kRight, 19).Scan(Scan::kDown, 9).Enter();
    // Up raises the background from 0 to 1; the foreground stays at 15.
    host.Scan(Scan::kUp).Enter();
    host.Scan(Scan::kRight, 9).Scan(Scan::kDown, 3).Enter();
    host.Scan(Scan::kRight, 30).Enter();
    // Left lowers the foreground from 15 to 14.
    host.Scan(Scan::kLeft).Enter();
    // Right moves the alignment from centred, the starting choice, to right-aligned, stored as 3.
    host.Scan(Scan::kRight).Enter();
  }
  std::string Row25() { return test::RowLine(console, 25); }
  ScratchFolder folder;
  // Declaration order matters here: console is built on host, and playback further down on
  // console.
  ScriptedHost host;
  Console console{host};
  // Lays out situation s of the template.
  bool Edit(int s) { return LayoutEditor(console, playback, target, last, s); }
  DialogueTemplate target;
  LastUsedChoices last;
  DialoguePlayback playback{console};
};

TEST_F(LayoutEditorTest, OneWindowThroughAllSteps) {
  TypeSampleWindow();
  Edit(1);
  EXPECT_EQ(host.KeysLeft(), 0u);
  const WindowLayout& e = WindowEntry(target.record, 1, 1);
  // In byte order: window corners (10,5) and (29,14), text colours 15 on 1, name field columns 10
  // to 40 in row 4, name colours 14 on 0, alignment 3.
  const uint8_t expected[12] = {10, 5, 29, 14, 15, 1, 10, 40, 4, 14, 0, 3};
  EXPECT_EQ(std::memcmp(&e, expected, 12), 0);
  EXPECT_EQ(last.TextBackground, 1);
  EXPECT_EQ(last.NameForeground, 14);
  EXPECT_EQ(last.NameAlignment, 3);
  // Columns 9 and 30 are read as well, to show that the block does not spill over its edges.
  EXPECT_EQ(test::RowChars(console, 5, 9, 30), " " + std::string(20, '#') + " ");
  // The background is the high half of the attribute: 1 * 16 + 15 = 0x1F.
  EXPECT_EQ(console.AttributeAt(10, 5), 0x1F);
  EXPECT_EQ(test::RowChars(console, 14, 10, 29), std::string(20, '#'));
  // The sample has 24 characters, so ending at column 40 it starts at 40 - 24 + 1 = 17.
  EXPECT_EQ(test::RowChars(console, 4, 17, 40),
            "[Knut, der Unbesiegbare]");  // right-aligned sample
  EXPECT_EQ(console.AttributeAt(17, 4), 0x0E);
  EXPECT_EQ(test::RowChars(console, 4, 10, 16), "       ");  // the digits were taken back
  EXPECT_EQ(test::RowLine(console, 24), Cp437FromUtf8(" Wähle die Ausrichtung des Namensfeldes."));
  EXPECT_EQ(Row25(), Cp437FromUtf8(" Aktuelle Ausrichtung: [Rechtsbündig]"));
}

TEST_F(LayoutEditorTest, PromptsAndReadOutsOfEachStep) {
  struct Step {
    int keys;  // Enters before stopping
    const char* instruction;
    const char* info;
  };
  for (const Step& step :
       {Step{0, "Wähle die Position der linken oberen Ecke des Fensters.",
             " Chatsituation 2, Fenster 1"},
        {1, "Wähle die Position der rechten unteren Ecke des Fensters.",
         " Chatsituation 2, Fenster 1"},
        {2, "Wähle die Farbe der Schrift mit den Cursortasten.", " (v:15,h:0)"},
        {3, "Wähle den Anfang des Namensfeldes.", " Chatsituation 2, Fenster 1"},
        {4, "Wähle das Ende des Namensfeldes.", " Chatsituation 2, Fenster 1"},
        {5, "Wähle die Farbe des Namensfeldes mit den Cursortasten.", " (v:15,h:0)"},
        {6, "Wähle die Ausrichtung des Namensfeldes.", " Aktuelle Ausrichtung: [Zentriert]"},
        {7, "Wähle die Position der linken oberen Ecke des Fensters.",
         " Chatsituation 2, Fenster 2"}}) {
    // Each Edit call begins again at window 1, so the count is always taken from its first step; 7
    // Enters reach window 2.
    for (int i = 0; i < step.keys; ++i) host.Enter();
    EXPECT_THROW(Edit(2), ScriptEnded);
    EXPECT_EQ(test::RowLine(console, 24), Cp437FromUtf8(std::string(" ") + step.instruction));
    // Compares only the width of the expected text, because a corner step also shows its
    // coordinates further right in this row.
    EXPECT_EQ(test::RowChars(console, 25, 1, int(std::strlen(step.info))), step.info) << step.keys;
    EXPECT_EQ(console.AttributeAt(1, 24), 0x1F);
    EXPECT_EQ(console.AttributeAt(80, 25), 0x70);
  }
}

TEST_F(LayoutEditorTest, ConfirmedColoursCarryToTheNextWindow) {
  TypeSampleWindow();
  // Confirms both corners of window 2 at (1,1), which leaves the run waiting in its colour step.
  host.Enter().Enter();
  EXPECT_THROW(Edit(2), ScriptEnded);
  EXPECT_EQ(test::RowLine(console, 25), " (v:15,h:1)");
  EXPECT_EQ(console.AttributeAt(10, 5), 0x1F);  // window 1's block still shown
  EXPECT_EQ(console.AttributeAt(1, 1), 0x1F);   // window 2's one-cell preview in white on blue
}

TEST_F(LayoutEditorTest, EscInTheAlignmentOfWindow3StartsSituation4Again) {
  AcceptWindow();
  AcceptWindow();
  host.Scan(Scan::kRight, 4).Scan(Scan::kDown, 6).Enter();  // window 3 at (5,7)
  host.Scan(Scan::kRight, 2).Enter();
  // Passes the colour, name field start, name field end and name colour steps, so that Esc meets
  // the alignment step.
  host.Enter().Enter().Enter().Enter();
  host.Esc();
  EXPECT_THROW(Edit(4), ScriptEnded);
  EXPECT_EQ(test::RowLine(console, 24),
            Cp437FromUtf8(" Wähle die Position der linken oberen Ecke des Fensters."));
  EXPECT_EQ(test::RowChars(console, 25, 1, 27), " Chatsituation 4, Fenster 1");
  EXPECT_EQ(test::RowChars(console, 1, 1, 80), std::string(80, '.'));  // the screen was drawn anew
  EXPECT_EQ(test::RowChars(console, 7, 5, 7), "   ");                  // no "#" left
  // Esc discards the drawing but not the corners already confirmed in the record.
  EXPECT_EQ(WindowEntry(target.record, 4, 3).Left, 5);
  EXPECT_EQ(WindowEntry(target.record, 4, 3).Right, 7);
}

TEST_F(LayoutEditorTest, AfterEscTheCornerStartsWhereItWasChosen) {
  // Enter stores the first corner and Esc then cancels in the second step, so the new pass offers
  // (10,5) again.
  host.Scan(Scan::kRight, 9).Scan(Scan::kDown, 4).Enter().Esc();
  EXPECT_THROW(Edit(1), ScriptEnded);
  EXPECT_EQ(test::RowChars(console, 25, 73, 79), "(10,05)");
  EXPECT_EQ(host.lastColumn, 10);
  EXPECT_EQ(host.lastRow, 5);
}

TEST_F(LayoutEditorTest, OnlyAFirstByteEscCancelsAColourChoice) {
  host.Enter().Enter();
  host.Scan(27).Scan(13);  // an extended code 27 does not cancel, an extended 13 confirms
  EXPECT_THROW(Edit(1), ScriptEnded);
  EXPECT_EQ(test::RowLine(console, 24), Cp437FromUtf8(" Wähle den Anfang des Namensfeldes."));
}

TEST_F(LayoutEditorTest, Window10ShowsTheDigit0) {
  for (int w = 1; w <= 9; ++w) AcceptWindow();
  // Five Enters bring window 10 to its name colour step, with the name field still at (1,1).
  for (int i = 0; i < 5; ++i) host.Enter();
  EXPECT_THROW(Edit(10), ScriptEnded);
  EXPECT_EQ(console.CharAt(1, 1), '0');
  EXPECT_EQ(test::RowChars(console, 25, 1, 11), " (v:15,h:0)");
}

TEST_F(LayoutEditorTest, ReversedCornersAreStoredAndDrawNothing) {
  host.Scan(Scan::kRight, 9).Scan(Scan::kDown, 9).Enter();  // (10,10)
  // Counts from the first corner: 10 - 5 = 5 in both directions, left of and above it.
  host.Scan(Scan::kLeft, 5).Scan(Scan::kUp, 5).Enter();     // (5,5)
  EXPECT_THROW(Edit(1), ScriptEnded);
  const WindowLayout& e = WindowEntry(target.record, 1, 1);
  EXPECT_EQ(e.Right, 5);
  EXPECT_EQ(e.Bottom, 5);
  for (int row = 5; row <= 10; ++row)
    EXPECT_EQ(test::RowChars(console, row, 5, 10).find('#'), std::string::npos) << row;
}

TEST_F(LayoutEditorTest, CentredSampleInANarrowFieldStartsLeftOfIt) {
  host.Enter().Enter().Enter();
  host.Scan(Scan::kRight, 9).Scan(Scan::kDown, 2).Enter();  // name field from (10,3)
  // The field is 11 columns wide and the sample 24, so 6 of the 13 surplus characters go left of
  // column 10: it covers columns 4 to 27.
  host.Scan(Scan::kRight, 10).Enter();                      // to column 20
  host.Enter();
  EXPECT_THROW(Edit(1), ScriptEnded);  // centred: column 4
  EXPECT_EQ(test::RowChars(console, 3, 4, 27), "[Knut, der Unbesiegbare]");
}

TEST_F(LayoutEditorTest, RightAlignedSampleLeftOfColumn1IsPutInRow25) {
  // Sets the starting choice, so that a plain Enter confirms right alignment.
  last.NameAlignment = 3;
  host.Enter().Enter().Enter();
  host.Scan(Scan::kRight, 9).Scan(Scan::kDown, 2).Enter();
  // With the field ending at column 20, the sample would have to start at 20 - 24 + 1 = -3.
  host.Scan(Scan::kRight, 10).Enter();
  host.Enter().Enter();
  Edit(1);
  EXPECT_EQ(Row25(),
            Cp437FromUtf8(" Aktuelle Ausrichtung: [Rechtsbündig][Knut, der Unbesiegbare]"));
  EXPECT_EQ(test::RowChars(console, 3, 1, 30).find('K'), std::string::npos);
}

TEST_F(LayoutEditorTest, LeftAlignedSampleFromColumn70ContinuesInTheNextRow) {
  last.NameAlignment = 1;
  host.Enter().Enter().Enter();
  host.Scan(Scan::kRight, 69).Scan(Scan::kDown, 4).Enter();  // (70,5)
  host.Enter().Enter().Enter();
  Edit(1);
  // Columns 70 to 80 take the first 11 characters; the other 13 follow from column 1 of row 6.
  EXPECT_EQ(test::RowChars(console, 5, 70, 80), "[Knut, der ");
  EXPECT_EQ(test::RowChars(console, 6, 1, 13), "Unbesiegbare]");
}

TEST_F(LayoutEditorTest, MissingScreenSaysSoAndEndsTheLayout) {
  std::filesystem::remove("TEST.3");
  // No keys are queued, so a step that asked for one would throw ScriptEnded instead of returning
  // false.
  EXPECT_FALSE(Edit(3));
  EXPECT_EQ(test::RowLine(console, 1), Cp437FromUtf8("■ Konnte Ansi-Datei TEST.3 nicht finden!"));
  EXPECT_EQ(test::RowLine(console, 2), Cp437FromUtf8("■ Programm abgebrochen."));
  EXPECT_EQ(test::RowLine(console, 3), "");
}

}  // namespace
}  // namespace kb
