/*
 * Pins down the exact German lines that the checks give, and their order. A table of single
 * faults, each applied to a sound record, covers the field checks, while separate tests cover the
 * limits set by MaxUsers, the file size and the screen files. Whole lists are compared, so an
 * extra finding fails a test just as a missing one does.
 */
#include "preview/check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "testing/sample_records.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One row of the fault table: the test's name, the change made to a sound record and the one line
// it must cause.
struct BrokenRecord {
  const char* what;
  // Must cause exactly one finding, so a change that would trip a second check has to adjust other
  // fields as well.
  std::function<void(TemplateRecord&)> breakIt;
  const char* finding;
};

class CheckRecordTest : public ::testing::TestWithParam<BrokenRecord> {};

// Starts from three users because most rows change window 2 of situation 3, which is checked only
// when MaxUsers is at least 3.
TEST_P(CheckRecordTest, EachFaultGivesItsGermanLine) {
  TemplateRecord record = SoundRecord(3);
  GetParam().breakIt(record);
  EXPECT_THAT(CheckRecordFields(record), ElementsAre(GetParam().finding));
}

// Window 2 of situation 3 in the sound record: columns 9-16 of row 3, name field 1-80 in row 4.
WindowLayout& W32(TemplateRecord& r) {
  return WindowEntry(r, 3, 2);
}

// The last argument turns each row's name into the test's name, so names must be unique and made
// of letters, digits or underscores. Values sit close to the limits where possible: 16 for a
// foreground limit of 15, 8 for a background limit of 7.
INSTANTIATE_TEST_SUITE_P(
    Fields, CheckRecordTest,
    ::testing::Values(
        BrokenRecord{"MaxUsersLow", [](auto& r) { r.MaxUsers = 1; },
                     "MaxUsers 1 außerhalb 2 bis 10."},
        BrokenRecord{"StatusForeground", [](auto& r) { r.StatusForeground = 16; },
                     "Statusfarbe vorne (StatusForeground) 16 außerhalb 0 bis 15."},
        BrokenRecord{"StatusBackground", [](auto& r) { r.StatusBackground = 8; },
                     "Statusfarbe hinten (StatusBackground) 8 außerhalb 0 bis 7."},
        BrokenRecord{"Description", [](auto& r) { r.Description[0] = 80; },
                     "Beschreibung (Description): Längenbyte 80 über 79."},
        BrokenRecord{"StatusText", [](auto& r) { r.StatusText[0] = 255; },
                     "Statustext (StatusText): Längenbyte 255 über 79."},
        BrokenRecord{"LeftZero", [](auto& r) { W32(r).Left = 0; },
                     "Situation 3, Fenster 2: linke Spalte (Left) 0 außerhalb 1 bis 80."},
        BrokenRecord{"RightPast80", [](auto& r) { W32(r).Right = 81; },
                     "Situation 3, Fenster 2: rechte Spalte (Right) 81 außerhalb 1 bis 80."},
        BrokenRecord{"TextForeground", [](auto& r) { W32(r).TextForeground = 16; },
                     "Situation 3, Fenster 2: Textfarbe vorne (TextForeground) 16 außerhalb 0 "
                     "bis 15."},
        BrokenRecord{"TextBackground", [](auto& r) { W32(r).TextBackground = 8; },
                     "Situation 3, Fenster 2: Textfarbe hinten (TextBackground) 8 außerhalb 0 "
                     "bis 7."},
        BrokenRecord{"NameRow", [](auto& r) { W32(r).NameRow = 0; },
                     "Situation 3, Fenster 2: Zeile des Namensfeldes (NameRow) 0 außerhalb 1 "
                     "bis 23."},
        BrokenRecord{"NameForeground", [](auto& r) { W32(r).NameForeground = 200; },
                     "Situation 3, Fenster 2: Namensfarbe vorne (NameForeground) 200 außerhalb "
                     "0 bis 15."},
        BrokenRecord{"NameBackground", [](auto& r) { W32(r).NameBackground = 15; },
                     "Situation 3, Fenster 2: Namensfarbe hinten (NameBackground) 15 außerhalb "
                     "0 bis 7."},
        BrokenRecord{"NameStart", [](auto& r) { W32(r).NameStart = 0; },
                     "Situation 3, Fenster 2: Anfang des Namensfeldes (NameStart) 0 außerhalb 1 "
                     "bis 80."},
        BrokenRecord{"NameEnd", [](auto& r) { W32(r).NameEnd = 90; },
                     "Situation 3, Fenster 2: Ende des Namensfeldes (NameEnd) 90 außerhalb 1 "
                     "bis 80."},
        BrokenRecord{"AlignmentZero", [](auto& r) { W32(r).NameAlignment = 0; },
                     "Situation 3, Fenster 2: Ausrichtung (NameAlignment) 0 außerhalb 1 bis 3."},
        BrokenRecord{"AlignmentFour", [](auto& r) { W32(r).NameAlignment = 4; },
                     "Situation 3, Fenster 2: Ausrichtung (NameAlignment) 4 außerhalb 1 bis 3."},
        BrokenRecord{"RightLeftOfLeft", [](auto& r) { W32(r).Right = 5; },
                     "Situation 3, Fenster 2: rechte Spalte 5 liegt links der linken Spalte 9."},
        BrokenRecord{"BottomAboveTop",
                     [](auto& r) {
                       // Both rows lie within 1 to 23, so only their order is at fault. Top 10
                       // alone would do as well, but the line would then name the old Bottom.
                       W32(r).Top = 10;
                       W32(r).Bottom = 9;
                     },
                     "Situation 3, Fenster 2: untere Zeile 9 liegt über der oberen Zeile 10."},
        BrokenRecord{"NameEndBeforeStart",
                     [](auto& r) {
                       // Both columns are in range, so the order check is reached. It returns
                       // before the sample name is placed, which keeps this to one line.
                       W32(r).NameStart = 30;
                       W32(r).NameEnd = 29;
                     },
                     "Situation 3, Fenster 2: Namensfeld endet in Spalte 29 vor seinem Anfang "
                     "in Spalte 30."},
        // Right-aligned in 10-20, the 24 characters would start in column 20 - 24 + 1 = -3.
        BrokenRecord{"NameBeforeColumn1",
                     [](auto& r) {
                       W32(r).NameStart = 10;
                       W32(r).NameEnd = 20;
                       // 3 is right alignment, so the name ends in the field's last column, 20,
                       // and only its start leaves the row.
                       W32(r).NameAlignment = 3;
                     },
                     "Situation 3, Fenster 2: der Beispielname mit Klammern (24 Zeichen) stünde "
                     "in den Spalten -3 bis 20, außerhalb 1 bis 80."},
        BrokenRecord{"NamePastColumn80",
                     [](auto& r) {
                       W32(r).NameStart = 70;
                       W32(r).NameEnd = 80;
                       // 1 is left alignment: the name starts in column 70 and ends in 70 + 24 - 1
                       // = 93, though the field itself ends in column 80.
                       W32(r).NameAlignment = 1;
                     },
                     "Situation 3, Fenster 2: der Beispielname mit Klammern (24 Zeichen) stünde "
                     "in den Spalten 70 bis 93, außerhalb 1 bis 80."},
        // Without brackets the sample has 22 characters and fits from column 59 on.
        BrokenRecord{"NameFitsWithoutBrackets",
                     [](auto& r) {
                       // A bracket of 0 is left out of the name, which shortens it from 24 to 22
                       // characters.
                       r.OpenBracket = 0;
                       r.CloseBracket = 0;
                       // 59 + 22 - 1 = 80 just fits. With brackets the name would end in column 82
                       // and add a second line.
                       W32(r).NameStart = 59;
                       W32(r).NameAlignment = 1;
                       // The table needs one finding per row. This unrelated fault supplies it,
                       // and its being the only one shows that the name fits.
                       W32(r).Left = 0;
                     },
                     "Situation 3, Fenster 2: linke Spalte (Left) 0 außerhalb 1 bis 80."}),
    [](const auto& info) { return std::string(info.param.what); });

// Covers each allowed MaxUsers, so the table tests can put their finding down to the change they
// make.
TEST(CheckRecord, SoundRecordHasNoFindings) {
  for (int users = 2; users <= 10; ++users)
    EXPECT_THAT(CheckRecordFields(SoundRecord(users)), IsEmpty()) << users;
}

TEST(CheckRecord, RowsOutsideTheLayoutRowsAreFoundBothWays) {
  TemplateRecord record = SoundRecord(3);
  // Top and Bottom move together: Top 24 alone would lie below the old Bottom in row 3 and add a
  // finding about their order.
  WindowEntry(record, 3, 2).Top = 24;
  WindowEntry(record, 3, 2).Bottom = 24;
  EXPECT_THAT(CheckRecordFields(record),
              ElementsAre("Situation 3, Fenster 2: obere Zeile (Top) 24 außerhalb 1 bis 23.",
                          "Situation 3, Fenster 2: untere Zeile (Bottom) 24 außerhalb 1 bis 23."));
}

// The record has room for these entries, but the loops stop at situation 3 and at window s of
// situation s, so their zeros go unreported.
TEST(CheckRecord, OnlyWindowsOfUsedSituationsAreChecked) {
  TemplateRecord record = SoundRecord(3);
  WindowEntry(record, 4, 1).Left = 0;   // situation above MaxUsers
  WindowEntry(record, 2, 3).Left = 0;   // window above the situation's number
  WindowEntry(record, 3, 4).Right = 0;  // likewise
  EXPECT_THAT(CheckRecordFields(record), IsEmpty());
}

TEST(CheckRecord, MaxUsersAboveTenChecksTenSituations) {
  TemplateRecord record = SoundRecord(10);
  // Raised only after ten sound situations are in place, so the windows add no findings of their
  // own.
  record.MaxUsers = 200;
  // The last window of the last situation shows that the loops run to the end. The bad alignment
  // also skips the extent check, so it gives one line.
  WindowEntry(record, 10, 10).NameAlignment = 7;
  EXPECT_THAT(CheckRecordFields(record),
              ElementsAre("MaxUsers 200 außerhalb 2 bis 10.",
                          "Situation 10, Fenster 10: Ausrichtung (NameAlignment) 7 außerhalb 1 "
                          "bis 3."));
}

TEST(CheckRecord, DefaultEntryOfTheEditorLeavesTheRow) {
  // The editor's default name field is one cell at column 1, centred: 2 + (0 - 24) / 2 = -10.
  TemplateRecord record = SoundRecord(2);
  // The finding is about the name alone, so the default entry's other fields must be in range. The
  // last column is -10 + 24 - 1 = 13.
  WindowEntry(record, 1, 1) = kDefaultWindow;
  EXPECT_THAT(CheckRecordFields(record),
              ElementsAre("Situation 1, Fenster 1: der Beispielname mit Klammern (24 Zeichen) "
                          "stünde in den Spalten -10 bis 13, außerhalb 1 bis 80."));
}

TEST(CheckTemplateBytes, WrongSizeIsTheOnlyFinding) {
  const TemplateRecord record = SoundRecord(3);
  // Views the record as the bytes of a template file, which works because the record in memory is
  // laid out like the file.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  EXPECT_THAT(CheckTemplateBytes("TEST.VLX", 2388, {bytes, 2388}),
              ElementsAre("TEST.VLX: falsche Dateigröße, 2388 statt 2389 Bytes."));
  EXPECT_THAT(CheckTemplateBytes("TEST.VLX", 0, {}),
              ElementsAre("TEST.VLX: falsche Dateigröße, 0 statt 2389 Bytes."));
  // The reader sees one byte more than a record; the size comes from the file system.
  std::vector<uint8_t> longer(bytes, bytes + sizeof record);
  longer.push_back(0);
  // The message must give the 100000 passed in, not the 2390 bytes in the vector.
  EXPECT_THAT(CheckTemplateBytes("TEST.VLX", 100000, longer),
              ElementsAre("TEST.VLX: falsche Dateigröße, 100000 statt 2389 Bytes."));
  EXPECT_THAT(CheckTemplateBytes("TEST.VLX", 2389, {bytes, sizeof record}), IsEmpty());
}

// TEST.3 is never written, and TEST.4 after it shows that a missing screen does not end the loop.
TEST(CheckScreens, MissingAndTooLongScreensAreFound) {
  ScratchFolder scratch;
  std::string tall;
  // Each line break moves down one row, so 23 lines leave the cursor at the start of row 24.
  for (int i = 0; i < 23; ++i) tall += "Zeile\r\n";
  ScratchFolder::Write("TEST.1", tall);                       // ends in row 24: fits
  ScratchFolder::Write("TEST.2", tall + "\r\n");              // row 25: too long
  ScratchFolder::Write("TEST.4", std::string(80 * 23, 'x'));  // wraps into row 24: fits
  ScriptedHost host;
  Console console(host);
  // Put on the console before the check, so that the last expectation can tell whether the screen
  // came back.
  console.PutText("bleibt");
  EXPECT_THAT(
      CheckScreens(console, "TEST", 4),
      ElementsAre("Ansi-Datei TEST.2 ist länger als 23 Zeilen.", "Ansi-Datei TEST.3 fehlt."));
  EXPECT_EQ(console.CharAt(1, 1), 'b');  // checked behind the saved screen
}

}  // namespace
}  // namespace kb
