/*
 * Draws sample records through WorkshopView on a console over a scripted host and reads the
 * characters and attributes back cell by cell. The fixture writes three short screens into a
 * scratch folder before each of its tests; the view plays a situation's screen once and keeps it,
 * so a test that removes or replaces a file does so before its first draw. Expected places come
 * from the record's window entries or from literal rows. The hit test and the message shortening
 * are plain functions and are called without a console.
 */
#include "workshop/view.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"
#include "chat/composer.h"
#include "testing/sample_records.h"
#include "testing/scratch_folder.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"
#include "widgets/colours.h"

namespace kb {
namespace {

// A record whose situation 2 has a large window 1 and a small window 2 lying over it, each
// with a name field of its own.
TemplateRecord TwoWindowRecord() {
  TemplateRecord record = SoundRecord(3);
  // The values run left, top, right, bottom, then the window's foreground and background (14 on 1
  // gives attribute 0x1E), then the first column, last column and row of the name field: here
  // columns 10 to 40 of row 14.
  WindowEntry(record, 2, 1) = {5, 3, 30, 12, 14, 1, 10, 40, 14, 15, 4, 1};
  // Covers window 1 in columns 20 to 30 of rows 8 to 10, part of its right border included. The
  // name field in row 9 starts at column 50, clear of both rectangles.
  WindowEntry(record, 2, 2) = {20, 8, 40, 10, 0, 7, 50, 70, 9, 10, 0, 3};
  return record;
}

// An ANSI screen of a few rows of text on a blue background.
std::string ScreenFile(int rows) {
  // ANSI and the attribute byte number colours differently: 44 is blue, 1 in the attribute, and 33
  // is yellow, 6 there, so text from this file reads back as 0x16.
  std::string bytes = "\x1b[0;44;33m";
  for (int row = 1; row <= rows; ++row) bytes += "Zeile " + std::to_string(row) + "\r\n";
  return bytes;
}

class WorkshopViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int s = 1; s <= 3; ++s) ScratchFolder::Write("TEST." + std::to_string(s), ScreenFile(5));
  }
  // Members are built from top to bottom, so host has to stand before console and console before
  // view, which keeps a reference to it.
  ScratchFolder folder;
  ScriptedHost host;
  Console console{host};
  WorkshopView view{console, "TEST"};
};

TEST_F(WorkshopViewTest, SelectedWindowBorderAndNameFieldAreTurnedOverAndNothingElse) {
  const TemplateRecord record = TwoWindowRecord();
  for (int w = 1; w <= 2; ++w) {
    view.DrawPlain(record, 2);
    // The unmarked picture has to be copied before Draw overwrites it on the same console; it
    // supplies the glyphs and colours the marking starts from.
    CellMemory plain;
    console.CopyCellsTo(plain);
    // The two counts left out are zero, so the border gets turned-over colours instead of a
    // finding's.
    view.Draw(record, {2, w, ArrowMode::kMove, false, "", MessageKind::kInfo});
    const WindowLayout& e = WindowEntry(record, 2, w);
    const int nameLength = static_cast<int>(BracketedName(record, SampleUserName(w)).size());
    const int nameColumn = ClampedNameColumn(e, nameLength);
    // Row 25 stays out of the comparison: it is blank after DrawPlain and holds the workshop line
    // after Draw.
    for (int row = 1; row <= kLastLayoutRow; ++row)
      for (int column = 1; column <= kColumns; ++column) {
        // Window 2 hides column 30 of window 1's border in rows 8 to 10, yet marking follows
        // composing, so those cells are turned over too, starting from window 2's colours.
        const bool border =
            row >= e.Top && row <= e.Bottom && column >= e.Left && column <= e.Right &&
            (row == e.Top || row == e.Bottom || column == e.Left || column == e.Right);
        // The sample name is placed by its own length and may reach beyond the field, so both
        // ranges count. A cell in both is turned over once, because Mark collects the cells before
        // it paints them.
        const bool name =
            row == e.NameRow && ((column >= e.NameStart && column <= e.NameEnd) ||
                                 (column >= nameColumn && column < nameColumn + nameLength));
        const Cell before = plain.screen.At(row, column);
        ASSERT_EQ(console.CharAt(column, row), before.Glyph()) << w << ": " << row << "," << column;
        const uint8_t expected =
            border || name ? colours::Marked(before.Attribute()) : before.Attribute();
        ASSERT_EQ(console.AttributeAt(column, row), expected) << w << ": " << row << "," << column;
      }
  }
}

TEST_F(WorkshopViewTest, MarkingTurnsOverTheColoursAndKeepsTheBlink) {
  const struct {
    uint8_t attribute;
    uint8_t marked;
  } cases[] = {{0x07, 0x78}, {0x1E, 0x61}, {0x70, 0x0F}, {0x00, 0x7F}, {0xCE, 0xB1}, {0xFF, 0x80}};
  // Each expected value is the attribute with its low seven bits inverted: 0x1E becomes 0x61, and
  // 0xCE becomes 0xB1 with its blink bit 0x80 kept.
  for (const auto& c : cases) EXPECT_EQ(colours::Marked(c.attribute), c.marked) << int(c.attribute);
}

TEST_F(WorkshopViewTest, MarkingDiffersFromEveryAttribute) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    const uint8_t marked = colours::Marked(static_cast<uint8_t>(attribute));
    // The masks pick out foreground, background and blink. The background has to change as well as
    // the foreground, or a marked blank cell would look like an unmarked one.
    EXPECT_NE(marked & 0x0F, attribute & 0x0F);
    EXPECT_NE(marked & 0x70, attribute & 0x70);
    EXPECT_EQ(marked & 0x80, attribute & 0x80);
  }
}

TEST_F(WorkshopViewTest, ScreenLayoutAndStatusAreTheChatsAndRow25IsTheWorkshopLine) {
  const TemplateRecord record = TwoWindowRecord();
  view.Draw(record, {2, 1, ArrowMode::kMove, true, "", MessageKind::kInfo});
  EXPECT_EQ(test::RowChars(console, 1, 1, 7), "Zeile 1");
  EXPECT_EQ(console.AttributeAt(1, 1), 0x16);  // brown on blue, as the screen says
  EXPECT_EQ(test::RowLine(console, 24), " Willkommen im Chat");
  EXPECT_EQ(console.AttributeAt(1, 24), 0x1F);
  EXPECT_EQ(test::RowLine(console, 25),
            " Situation 2/3 Fenster 1/2 (5,3)-(30,12) Name Z14 10-40 Schieben * F1 Hilfe");
  // Covers the cells after the text too, since the attributes are filled up to 80.
  EXPECT_EQ(test::RowAttributes(console, 25), std::string(80, char{kWorkshopLineAttribute}));
  view.Draw(record, {2, 2, ArrowMode::kResize, false, "", MessageKind::kInfo});
  // The console holds CP437 with one byte per cell, while UTF-8 takes two bytes each for ö and ß,
  // so the literal is converted before comparing.
  EXPECT_EQ(
      test::RowLine(console, 25),
      Cp437FromUtf8(" Situation 2/3 Fenster 2/2 (20,8)-(40,10) Name Z9 50-70 Größe F1 Hilfe"));
}

TEST_F(WorkshopViewTest, MessagesReplaceRow25InTheirColours) {
  const TemplateRecord record = TwoWindowRecord();
  const struct {
    MessageKind kind;
    uint8_t attribute;
  } cases[] = {{MessageKind::kInfo, kInfoAttribute},
               {MessageKind::kHint, kHintAttribute},
               {MessageKind::kError, kErrorAttribute}};
  for (const auto& c : cases) {
    view.Draw(record, {1, 1, ArrowMode::kMove, false, "TEST.VLX gespeichert.", c.kind});
    EXPECT_EQ(test::RowLine(console, 25), " TEST.VLX gespeichert.");
    EXPECT_EQ(test::RowAttributes(console, 25), std::string(80, static_cast<char>(c.attribute)));
  }
}

TEST_F(WorkshopViewTest, Row25CountsTheWindowsFindingsInTheirColoursAndTheFrameShowsThem) {
  const TemplateRecord record = TwoWindowRecord();
  // These are 65 characters with the closing blank. "1 Fehler (P)" makes 77, and " F1 Hilfe" would
  // make 86, so the form without help is taken.
  const std::string place = " Situation 2/3 Fenster 1/2 (5,3)-(30,12) Name Z14 10-40 Schieben ";
  const char line = static_cast<char>(kWorkshopLineAttribute);
  const char red = static_cast<char>(kErrorAttribute);
  const char brown = static_cast<char>(kHintAttribute);
  const struct {
    int errors, hints;
    std::string count;
    std::string attributes;  // of the count and the blank between its parts
    uint8_t frame;           // the attribute of the frame's top left cell
  } cases[] = {
      {1, 0, "1 Fehler (P)", std::string(12, red), kErrorAttribute},
      {0, 1, "1 Hinweis (P)", std::string(13, brown), kHintAttribute},
      {0, 2, "2 Hinweise (P)", std::string(14, brown), kHintAttribute},
      {2, 0, "2 Fehler (P)", std::string(12, red), kErrorAttribute},
  };
  for (const auto& c : cases) {
    ViewState state{2, 1, ArrowMode::kMove, false, "", MessageKind::kInfo, c.errors, c.hints};
    view.Draw(record, state);
    const std::string row = test::RowLine(console, 25);
    EXPECT_EQ(row, place + c.count);  // "F1 Hilfe" gives way to the count
    EXPECT_EQ(test::RowAttributes(console, 25, static_cast<int>(place.size()) + 1,
                                  static_cast<int>((place + c.count).size())),
              c.attributes)
        << c.count;
    EXPECT_EQ(test::RowAttributes(console, 25, 1, static_cast<int>(place.size())),
              std::string(place.size(), line));
    EXPECT_EQ(console.AttributeAt(5, 3), c.frame) << c.count;
    EXPECT_EQ(console.AttributeAt(30, 12), c.frame) << c.count;
  }
}

TEST_F(WorkshopViewTest, ARow25TooLongGivesUpHelpThenTheLongLabels) {
  TemplateRecord record = TwoWindowRecord();
  // The two-digit number makes the first row 76 characters long. The second comes to exactly 80
  // without help and still fits. The third would need 91 with long labels; the short ones save 13
  // and bring it to 78.
  record.MaxUsers = 10;
  const struct {
    int situation, window, errors, hints;
    bool modified;
    std::string row;
  } cases[] = {
      {2, 1, 0, 0, true,
       " Situation 2/10 Fenster 1/2 (5,3)-(30,12) Name Z14 10-40 Schieben * F1 Hilfe"},
      {2, 1, 1, 0, true,
       " Situation 2/10 Fenster 1/2 (5,3)-(30,12) Name Z14 10-40 Schieben * 1 Fehler (P)"},
      {2, 1, 2, 3, true,
       " Sit. 2/10 Fen. 1/2 (5,3)-(30,12) Z14 10-40 Schieben * 2 Fehler 3 Hinweise (P)"},
  };
  for (const auto& c : cases) {
    ViewState state{c.situation, c.window,           ArrowMode::kMove, c.modified,
                    "",          MessageKind::kInfo, c.errors,         c.hints};
    view.Draw(record, state);
    EXPECT_EQ(test::RowLine(console, 25), c.row);
    EXPECT_LE(c.row.size(), 80u);
  }
}

TEST_F(WorkshopViewTest, MissingOrTooTallScreenIsBlackWithAHintInRow25) {
  std::remove("TEST.2");
  ScratchFolder::Write("TEST.3", ScreenFile(30));
  const TemplateRecord record = TwoWindowRecord();
  for (const auto& [s, hint] : {std::pair{2, " TEST.2 fehlt"}, std::pair{3, " TEST.3 zu lang"}}) {
    view.Draw(record, {s, 1, ArrowMode::kMove, false, "", MessageKind::kInfo});
    EXPECT_EQ(view.Screen(s), s == 2 ? ScreenFit::kMissing : ScreenFit::kTooTall);
    const std::string line = test::RowLine(console, 25);
    EXPECT_TRUE(line.ends_with(hint)) << line;
    // Help and screen hint exclude each other in the line, so help is missing here even if there
    // is room for it.
    EXPECT_EQ(line.find("F1 Hilfe"), std::string::npos);
    // Outside the windows and name fields the screen is black and empty.
    EXPECT_EQ(test::RowChars(console, 23, 1, 80), std::string(80, ' '));
    // Row 23 would hold text of the 30-row screen if that had been played onto the console instead
    // of cleared.
    EXPECT_EQ(test::RowAttributes(console, 23), std::string(80, '\x07'));
    // The windows are drawn all the same, so that they can be edited.
    const WindowLayout& e = WindowEntry(record, s, 1);
    // Column Left + 1 holds the line's character at index 1, so the comparison starts there on
    // both sides.
    EXPECT_EQ(test::RowChars(console, e.Top, e.Left + 1, e.Left + 4),
              SampleChatLine(1, 0).substr(1, 4));
  }
  EXPECT_EQ(view.Screen(1), ScreenFit::kFits);
}

TEST_F(WorkshopViewTest, AScreenNamedInOtherCaseIsFoundAsTheOtherProgramsFindIt) {
  // The exact name has to go first, or it would be found and the other case never tried.
  std::remove("TEST.2");
  ScratchFolder::Write("test.2", ScreenFile(5));
  view.Draw(TwoWindowRecord(), {2, 1, ArrowMode::kMove, false, "", MessageKind::kInfo});
  EXPECT_EQ(view.Screen(2), ScreenFit::kFits);
  EXPECT_EQ(test::RowChars(console, 1, 1, 7), "Zeile 1");
}

TEST_F(WorkshopViewTest, WindowStoredTheWrongWayRoundIsShownAsTheRectangleItSpans) {
  TemplateRecord record = TwoWindowRecord();
  // Compose draws from a copy with the corners in order, while Mark takes the entry as stored. The
  // frame and the window must still land on the same rectangle.
  WindowEntry(record, 2, 1) = {30, 12, 5, 3, 14, 1, 10, 40, 14, 15, 4, 1};
  view.Draw(record, {2, 1, ArrowMode::kMove, false, "", MessageKind::kInfo});
  // AttributeAt takes the column before the row, unlike Position and RowChars.
  EXPECT_EQ(console.AttributeAt(6, 4), 0x1E);  // inside, unmarked: the window's colours
  EXPECT_EQ(console.AttributeAt(5, 3), 0x61);  // marked: the colours turned over
  EXPECT_EQ(console.AttributeAt(30, 12), 0x61);
  EXPECT_EQ(test::RowChars(console, 3, 6, 10), SampleChatLine(1, 0).substr(1, 5));
}

TEST(WorkshopHitTest, NameFieldsLieOverWindowsAndHigherWindowsOverLowerOnes) {
  const TemplateRecord record = TwoWindowRecord();
  // Positions are row first: {12, 30} is row 12, column 30, the bottom-right cell of window 1.
  const struct {
    Position at;
    Hit hit;
  } cases[] = {
      {{5, 10}, {1, WindowPart::kInside}},     {{12, 30}, {1, WindowPart::kCorner}},
      {{12, 29}, {1, WindowPart::kInside}},  // the bottom row beside the corner
      {{11, 30}, {1, WindowPart::kInside}},  // the right column above it
      {{12, 5}, {1, WindowPart::kInside}},     {{3, 5}, {1, WindowPart::kInside}},
      {{9, 25}, {2, WindowPart::kInside}},  // window 2 lies over window 1
      {{10, 40}, {2, WindowPart::kCorner}},    {{9, 55}, {2, WindowPart::kNameField}},
      {{14, 10}, {1, WindowPart::kNameStart}}, {{14, 40}, {1, WindowPart::kNameEnd}},
      {{14, 11}, {1, WindowPart::kNameField}}, {{14, 39}, {1, WindowPart::kNameField}},
      {{9, 50}, {2, WindowPart::kNameStart}},  {{9, 70}, {2, WindowPart::kNameEnd}},
      {{13, 10}, {0, WindowPart::kNone}},      {{2, 4}, {0, WindowPart::kNone}},
      {{24, 10}, {0, WindowPart::kNone}},      {{25, 10}, {0, WindowPart::kNone}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HitTest(record, 2, c.at), c.hit) << c.at.row << "," << c.at.column;
  // A name field lying over a window's cells takes the click.
  TemplateRecord over = record;
  // Row 5, columns 8 to 12, lies inside window 1. The field wins because HitsAt looks through the
  // name fields of all windows before their rectangles.
  WindowEntry(over, 2, 2).NameRow = 5;
  WindowEntry(over, 2, 2).NameStart = 8;
  WindowEntry(over, 2, 2).NameEnd = 12;
  EXPECT_EQ(HitTest(over, 2, {5, 10}), (Hit{2, WindowPart::kNameField}));
  EXPECT_EQ(HitTest(over, 2, {5, 8}), (Hit{2, WindowPart::kNameStart}));
  EXPECT_EQ(HitTest(over, 2, {5, 12}), (Hit{2, WindowPart::kNameEnd}));
  // A field of one cell: that cell is its end; the sample name beside it moves the field.
  TemplateRecord narrow = record;
  // With start and end equal, the end is tested first and wins. Column 21 is outside the field and
  // counts through the sample name alone.
  WindowEntry(narrow, 2, 1).NameStart = 20;
  WindowEntry(narrow, 2, 1).NameEnd = 20;
  EXPECT_EQ(HitTest(narrow, 2, {14, 20}), (Hit{1, WindowPart::kNameEnd}));
  EXPECT_EQ(HitTest(narrow, 2, {14, 21}), (Hit{1, WindowPart::kNameField}));
}

TEST(FittedToRow, ShortensFileAndOperationNeverTheCause) {
  // \x94 is ö in CP437. The cause is 30 bytes long, so at width 79 it leaves 46 for the text
  // before the "...".
  const std::string cause = ": ist keine gew\x94hnliche Datei.";
  const std::string head = "Speichern fehlgeschlagen: TEST.VLX konnte nicht geschrieben werden: ";
  const std::string longHead = head + "Ersetzen von /ein/sehr/langer/pfad/zum/template/TEST.VLX";
  struct Case {
    std::string message;
    size_t width;
    std::string fitted;
  };
  // The second case has exactly the message's width and stays whole. The fourth has no ": " and
  // loses its end. In the last, the cause of 92 bytes cannot fit into 40, so the end is cut there
  // too: 37 characters and the dots.
  for (const Case& c : {
           Case{"Gespeichert.", 79, "Gespeichert."},
           {longHead + cause, longHead.size() + cause.size(), longHead + cause},
           {longHead + cause, 79, longHead.substr(0, 79 - 3 - cause.size()) + "..." + cause},
           {std::string(100, 'x'), 79, std::string(76, 'x') + "..."},
           {"kurz: " + std::string(90, 'y'), 40, "kurz: " + std::string(31, 'y') + "..."},
       }) {
    const std::string fitted = FittedToRow(c.message, c.width);
    EXPECT_EQ(fitted, c.fitted) << c.message;
    EXPECT_LE(fitted.size(), c.width);
  }
}

TEST_F(WorkshopViewTest, ALongErrorInRow25EndsWithItsCause) {
  ViewState state;
  state.message = std::string("Speichern fehlgeschlagen: /tmp/ein/langer/pfad/TEST.VLX konnte ") +
                  "nicht geschrieben werden: Ersetzen von /tmp/ein/langer/pfad/TEST.VLX: ist " +
                  "keine gew\x94hnliche Datei.";
  state.messageKind = MessageKind::kError;
  view.Draw(SoundRecord(3), state);
  const std::string row = test::RowChars(console, 25);
  // The dots must stand directly before the last ": ", although the message has earlier ones; the
  // cut takes the end of the path.
  EXPECT_NE(row.find("...: ist keine gew\x94hnliche Datei."), std::string::npos) << row;
}

}  // namespace
}  // namespace kb
