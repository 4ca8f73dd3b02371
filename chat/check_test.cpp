/*
 * Pins down the findings of the template check as exact German lines, so both wording and order
 * count. The record tests take a record without findings, damage a few fields in a local copy and
 * compare the printed lines of what CheckRecord returns. The byte tests hand over a record's
 * memory as file contents along with a separately stated size. The screen tests write files into a
 * scratch folder, play them through a console on a scripted host and read the findings from there.
 * Lines joins the three kinds; since it leaves the situation out when the window is 0, the screen
 * tests also look at the fields.
 */
#include "chat/check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "testing/corpus.h"
#include "testing/file_permissions.h"
#include "testing/sample_records.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The printed lines of findings.
std::vector<std::string> Lines(const std::vector<Finding>& findings) {
  // Keeps the order of the findings, so ElementsAre on the result also checks in which order the
  // check reports.
  std::vector<std::string> lines;
  for (const Finding& finding : findings) lines.push_back(FindingLine(finding));
  return lines;
}

// The edit must leave exactly one finding, so a case that would disturb a second rule has to move
// other fields out of the way too. `what` also becomes the test's name, which gtest limits to
// letters, digits and underscores and wants unique within the suite.
struct BrokenRecord {
  const char* what;
  std::function<void(TemplateRecord&)> breakIt;
  const char* line;  // the one finding, as printed
};

// Shows a case by its name and expected line in test output, not as raw bytes.
void PrintTo(const BrokenRecord& c, std::ostream* os) {
  *os << c.what << " -> \"" << c.line << "\"";
}

// Needs no members: it only carries the parameter, and each case builds its own record in the test
// body.
class CheckRecordTest : public ::testing::TestWithParam<BrokenRecord> {};

// ElementsAre with one argument demands exactly one line. A case therefore also fails when its
// edit causes a follow-up finding, which covers the rule that an unusable area or name field is
// left out of the later comparisons.
TEST_P(CheckRecordTest, EachFindingGivesItsGermanLineOfItsKind) {
  TemplateRecord record = SoundRecord(3);
  GetParam().breakIt(record);
  EXPECT_THAT(Lines(CheckRecord(record)), ElementsAre(GetParam().line));
}

// Window 2 of situation 3 in the sound record: columns 9-16 of row 3, name field 1-80 in row 4.
WindowLayout& W32(TemplateRecord& r) {
  // Returns a reference into the record, so an assignment through W32 in a case's lambda changes
  // the record under test.
  return WindowEntry(r, 3, 2);
}

// Most range cases use the nearest value outside, such as 16 for 0-15, 8 for 0-7 or 81 for 1-80,
// so a limit that is off by one shows up. The cases with several assignments either need them for
// the finding itself or use them to keep other hints away. The lambda at the end turns `what` into
// the test name.
INSTANTIATE_TEST_SUITE_P(
    Fields, CheckRecordTest,
    ::testing::Values(
        BrokenRecord{"MaxUsersLow", [](auto& r) { r.MaxUsers = 1; },
                     "Fehler: MaxUsers 1 außerhalb 2 bis 10."},
        BrokenRecord{"StatusForeground", [](auto& r) { r.StatusForeground = 16; },
                     "Fehler: Statusfarbe vorne (StatusForeground) 16 außerhalb 0 bis 15."},
        BrokenRecord{"StatusBackground", [](auto& r) { r.StatusBackground = 8; },
                     "Fehler: Statusfarbe hinten (StatusBackground) 8 außerhalb 0 bis 7."},
        BrokenRecord{"Description", [](auto& r) { r.Description[0] = 80; },
                     "Fehler: Beschreibung (Description): Längenbyte 80 über 79."},
        BrokenRecord{"StatusText", [](auto& r) { r.StatusText[0] = 255; },
                     "Fehler: Statustext (StatusText): Längenbyte 255 über 79."},
        BrokenRecord{"LeftZero", [](auto& r) { W32(r).Left = 0; },
                     "Fehler: Situation 3, Fenster 2: linke Spalte (Left) 0 außerhalb 1 bis 80."},
        BrokenRecord{
            "RightPast80", [](auto& r) { W32(r).Right = 81; },
            "Fehler: Situation 3, Fenster 2: rechte Spalte (Right) 81 außerhalb 1 bis 80."},
        BrokenRecord{
            "TextForeground", [](auto& r) { W32(r).TextForeground = 16; },
            "Fehler: Situation 3, Fenster 2: Textfarbe vorne (TextForeground) 16 außerhalb 0 "
            "bis 15."},
        BrokenRecord{
            "TextBackground", [](auto& r) { W32(r).TextBackground = 8; },
            "Fehler: Situation 3, Fenster 2: Textfarbe hinten (TextBackground) 8 außerhalb 0 "
            "bis 7."},
        BrokenRecord{
            "NameRow", [](auto& r) { W32(r).NameRow = 0; },
            "Fehler: Situation 3, Fenster 2: Zeile des Namensfeldes (NameRow) 0 außerhalb 1 "
            "bis 23."},
        BrokenRecord{
            "NameForeground", [](auto& r) { W32(r).NameForeground = 200; },
            "Fehler: Situation 3, Fenster 2: Namensfarbe vorne (NameForeground) 200 außerhalb "
            "0 bis 15."},
        BrokenRecord{
            "NameBackground", [](auto& r) { W32(r).NameBackground = 15; },
            "Fehler: Situation 3, Fenster 2: Namensfarbe hinten (NameBackground) 15 außerhalb "
            "0 bis 7."},
        BrokenRecord{
            "NameStart", [](auto& r) { W32(r).NameStart = 0; },
            "Fehler: Situation 3, Fenster 2: Anfang des Namensfeldes (NameStart) 0 außerhalb 1 "
            "bis 80."},
        BrokenRecord{
            "NameEnd", [](auto& r) { W32(r).NameEnd = 90; },
            "Fehler: Situation 3, Fenster 2: Ende des Namensfeldes (NameEnd) 90 außerhalb 1 "
            "bis 80."},
        BrokenRecord{
            "AlignmentZero", [](auto& r) { W32(r).NameAlignment = 0; },
            "Fehler: Situation 3, Fenster 2: Ausrichtung (NameAlignment) 0 außerhalb 1 bis 3."},
        BrokenRecord{
            "AlignmentFour", [](auto& r) { W32(r).NameAlignment = 4; },
            "Fehler: Situation 3, Fenster 2: Ausrichtung (NameAlignment) 4 außerhalb 1 bis 3."},
        BrokenRecord{
            "RightLeftOfLeft", [](auto& r) { W32(r).Right = 5; },
            "Fehler: Situation 3, Fenster 2: rechte Spalte 5 liegt links der linken Spalte 9."},
        BrokenRecord{
            "BottomAboveTop",
            [](auto& r) {
              // Both rows lie within 1-23, so the range rules pass and only the order check
              // speaks. It marks the area unusable, which keeps the window out of the overlap
              // comparisons.
              W32(r).Top = 10;
              W32(r).Bottom = 9;
            },
            "Fehler: Situation 3, Fenster 2: untere Zeile 9 liegt über der oberen Zeile 10."},
        BrokenRecord{
            "NameEndBeforeStart",
            [](auto& r) {
              // 29 is the smallest step before 30: a field that ends where it starts would be
              // valid. Both columns are in range, so only the order check reports, and it switches
              // off the name placement hint for this window.
              W32(r).NameStart = 30;
              W32(r).NameEnd = 29;
            },
            "Fehler: Situation 3, Fenster 2: Namensfeld endet in Spalte 29 vor seinem Anfang "
            "in Spalte 30."},
        // Right-aligned in 10-20, the 24 characters would start in column 20 - 24 + 1 = -3.
        BrokenRecord{"NameBeforeColumn1",
                     [](auto& r) {
                       // The field stays in row 4, where no window lies, so the width of the name
                       // is the only thing to report. The result is a hint and no error, because
                       // the values themselves are all in range.
                       W32(r).NameStart = 10;
                       W32(r).NameEnd = 20;
                       W32(r).NameAlignment = 3;
                     },
                     "Hinweis: Situation 3, Fenster 2: der Beispielname mit Klammern (24 "
                     "Zeichen) stünde in den Spalten -3 bis 20, außerhalb 1 bis 80; er wird in "
                     "die Zeile gerückt."},
        BrokenRecord{"NamePastColumn80",
                     [](auto& r) {
                       // Left-aligned, the name starts in the field's first column: 70 + 24 - 1 =
                       // 93. The check looks at columns 1-80 of the screen and not at the end of
                       // the name field.
                       W32(r).NameStart = 70;
                       W32(r).NameEnd = 80;
                       W32(r).NameAlignment = 1;
                     },
                     "Hinweis: Situation 3, Fenster 2: der Beispielname mit Klammern (24 "
                     "Zeichen) stünde in den Spalten 70 bis 93, außerhalb 1 bis 80; er wird in "
                     "die Zeile gerückt."},
        // Without brackets the sample has 22 characters and fits from column 59 on.
        BrokenRecord{"NameFitsWithoutBrackets",
                     [](auto& r) {
                       // Bracket bytes of 0 add no character to the name. It then ends exactly in
                       // column 59 + 22 - 1 = 80 and brings no hint, while with brackets it would
                       // reach column 82.
                       r.OpenBracket = 0;
                       r.CloseBracket = 0;
                       W32(r).NameStart = 59;
                       W32(r).NameAlignment = 1;
                       // Supplies the one finding the test insists on, since the point of this
                       // case is a hint that does not appear. A bad Left spoils only the window's
                       // area, so the name placement is still checked.
                       W32(r).Left = 0;
                     },
                     "Fehler: Situation 3, Fenster 2: linke Spalte (Left) 0 außerhalb 1 bis 80."},
        // Window 2's name field (row 4, columns 1-80) moved into row 3, its window's row.
        BrokenRecord{"NameInOwnWindow", [](auto& r) { W32(r).NameRow = 3; },
                     "Hinweis: Situation 3, Fenster 2: das Namensfeld liegt im eigenen Fenster "
                     "und verdeckt dessen Text."},
        BrokenRecord{"NameInAnEarlierWindow", [](auto& r) { W32(r).NameRow = 1; },
                     "Hinweis: Situation 3, Fenster 2: das Namensfeld liegt in Fenster 1 und "
                     "verdeckt dessen Text."},
        BrokenRecord{"NameInALaterWindow", [](auto& r) { WindowEntry(r, 3, 1).NameRow = 3; },
                     "Hinweis: Situation 3, Fenster 1: das Namensfeld liegt in Fenster 2 und "
                     "verdeckt dessen Text."},
        // Window 2 reaches from row 3 down to row 5, where window 3 lies in columns 17-24.
        BrokenRecord{"WindowsOverlap",
                     [](auto& r) {
                       // Window 2 now covers columns 9-17 of rows 3-5 and shares one cell with
                       // window 3, row 5 column 17. The pair is reported once, at the later
                       // window, hence the line about window 3 although window 2 was changed.
                       W32(r).Bottom = 5;
                       W32(r).Right = 17;
                       // Row 4 now belongs to the window itself, so a name field left there would
                       // add the hint about covering its own text.
                       W32(r).NameRow = 7;
                     },
                     "Hinweis: Situation 3, Fenster 3: das Fenster überschneidet sich mit "
                     "Fenster 2."},
        // Touching corners are no overlap: window 2 ends in column 16, window 3 starts in 17.
        BrokenRecord{"WindowsSideBySide",
                     [](auto& r) {
                       // Right stays at 16, one column short of window 3. Rows alone in common
                       // must not count as an overlap.
                       W32(r).Bottom = 5;
                       W32(r).NameRow = 7;
                       // Gives the case its one expected line. Colour errors leave the area
                       // usable, so the windows are still compared and a false overlap hint would
                       // be noticed.
                       W32(r).TextForeground = 16;
                     },
                     "Fehler: Situation 3, Fenster 2: Textfarbe vorne (TextForeground) 16 "
                     "außerhalb 0 bis 15."},
        BrokenRecord{"NameFieldsOverlap",
                     [](auto& r) {
                       // Row 2 holds the name field of window 1, and sharing columns 70-80 is
                       // enough for the hint. Aligned to the right, the 24 characters take columns
                       // 57-80; aligned to the left they would run to column 93 and add a second
                       // hint.
                       W32(r).NameRow = 2;
                       W32(r).NameStart = 70;
                       W32(r).NameAlignment = 3;
                     },
                     "Hinweis: Situation 3, Fenster 2: das Namensfeld überschneidet sich mit "
                     "dem Namensfeld von Fenster 1."},
        // A window with its corners the wrong way round gets its error and no overlap hint.
        BrokenRecord{"BrokenWindowIsNotComparedWithOthers",
                     [](auto& r) {
                       // All four values are in range, so only the order of the columns is wrong.
                       // Rows 1-23 take in the window's own name field in row 4 as well as the
                       // rows of the other windows, which gives the comparisons every chance to
                       // speak if they ignored the unusable area.
                       W32(r).Right = 40;
                       W32(r).Left = 50;
                       W32(r).Top = 1;
                       W32(r).Bottom = 23;
                     },
                     "Fehler: Situation 3, Fenster 2: rechte Spalte 40 liegt links der linken "
                     "Spalte 50."}),
    [](const auto& info) { return std::string(info.param.what); });

// The parameterized cases rest on this: a finding in the untouched record would turn up in them
// beside the expected one. The user count is streamed so that a failure names the size concerned.
TEST(CheckRecord, SoundRecordHasNoFindings) {
  for (int users = 2; users <= 10; ++users)
    EXPECT_THAT(CheckRecord(SoundRecord(users)), IsEmpty()) << users;
}

// Both rows are set because Top alone at 24 would leave Bottom at 3 and add the error about their
// order. With both at 24 the order is right and just the two range errors remain.
TEST(CheckRecord, RowsOutsideTheLayoutRowsAreFoundBothWays) {
  TemplateRecord record = SoundRecord(3);
  WindowEntry(record, 3, 2).Top = 24;
  WindowEntry(record, 3, 2).Bottom = 24;
  EXPECT_THAT(
      Lines(CheckRecord(record)),
      ElementsAre("Fehler: Situation 3, Fenster 2: obere Zeile (Top) 24 außerhalb 1 bis 23.",
                  "Fehler: Situation 3, Fenster 2: untere Zeile (Bottom) 24 außerhalb 1 bis 23."));
}

// The record has an entry for each pair of situation and window, used or not. The check goes
// through situations up to MaxUsers and, within situation s, windows 1 to s, so leftovers
// elsewhere must stay silent.
TEST(CheckRecord, OnlyWindowsOfUsedSituationsAreChecked) {
  TemplateRecord record = SoundRecord(3);
  WindowEntry(record, 4, 1).Left = 0;   // situation above MaxUsers
  WindowEntry(record, 2, 3).Left = 0;   // window above the situation's number
  WindowEntry(record, 3, 4).Right = 0;  // likewise
  EXPECT_THAT(CheckRecord(record), IsEmpty());
}

// CheckedSituations cuts 200 down to 10, so no entry beyond the tenth situation is asked for. The
// fault sits in the last window of the last situation, which shows that the loops still run to
// their end after the error about MaxUsers.
TEST(CheckRecord, MaxUsersAboveTenChecksTenSituations) {
  TemplateRecord record = SoundRecord(10);
  record.MaxUsers = 200;
  WindowEntry(record, 10, 10).NameAlignment = 7;
  EXPECT_THAT(Lines(CheckRecord(record)),
              ElementsAre("Fehler: MaxUsers 200 außerhalb 2 bis 10.",
                          "Fehler: Situation 10, Fenster 10: Ausrichtung (NameAlignment) 7 "
                          "außerhalb 1 bis 3."));
}

// Mixes one finding about the whole record with an error and a hint about windows, to show the
// places they carry: 0 and 0 for the record, then situation and window. Whole-record findings come
// first, followed by the situations in rising order.
TEST(CheckRecord, FindingsSayWhichSituationAndWindowTheyAreAbout) {
  TemplateRecord record = SoundRecord(3);
  record.StatusBackground = 9;
  WindowEntry(record, 2, 2).TextBackground = 8;
  WindowEntry(record, 3, 1).NameRow = 3;
  const std::vector<Finding> findings = CheckRecord(record);
  // An ASSERT, because the lines below index the vector and must not run when it is shorter.
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].kind, FindingKind::kError);
  EXPECT_EQ(findings[0].situation, 0);
  EXPECT_EQ(findings[0].window, 0);
  // The text carries neither kind nor place; FindingLine adds both when it prints.
  EXPECT_EQ(findings[0].text, "Statusfarbe hinten (StatusBackground) 9 außerhalb 0 bis 7.");
  EXPECT_EQ(findings[1].kind, FindingKind::kError);
  EXPECT_EQ(findings[1].situation, 2);
  EXPECT_EQ(findings[1].window, 2);
  EXPECT_EQ(findings[2].kind, FindingKind::kHint);
  EXPECT_EQ(findings[2].situation, 3);
  EXPECT_EQ(findings[2].window, 1);
  EXPECT_TRUE(HasError(findings));
  // The hint alone does not count as an error, although it is a finding.
  EXPECT_FALSE(HasError({findings[2]}));
}

// The template the dialogue writes when every question is answered with Enter: no description,
// the status text " " in white on blue, brackets [ ], and in every situation each window a
// single cell at the top left with its one-cell name field there too, centred.
TemplateRecord EnterEverywhereRecord(int users) {
  // The record is cleared before its fields are set, since clearing afterwards would wipe them.
  // `last` is fresh, so no earlier choice can flow into the layout.
  TemplateRecord record;
  LastUsedChoices last;
  ClearTemplate(record);
  record.MaxUsers = static_cast<uint8_t>(users);
  StoreText(record.Description, "");
  StoreText(record.StatusText, " ");
  record.StatusForeground = 15;
  record.StatusBackground = 1;
  record.OpenBracket = '[';
  record.CloseBracket = ']';
  ApplyLayoutDefaults(record, last);
  return record;
}

// Situation 1 has one window and gives two hints. In situation 2, window 1 gives three and window
// 2 five: a name field covering another window is reported from both sides, while overlapping
// windows and overlapping name fields are reported only at the later one.
TEST(CheckRecord, TemplateOfTheDialoguesDefaultsHasHintsButNoError) {
  const TemplateRecord record = EnterEverywhereRecord(2);
  EXPECT_THAT(
      Lines(CheckRecord(record)),
      ElementsAre(
          "Hinweis: Situation 1, Fenster 1: der Beispielname mit Klammern (24 Zeichen) stünde "
          "in den Spalten -10 bis 13, außerhalb 1 bis 80; er wird in die Zeile gerückt.",
          "Hinweis: Situation 1, Fenster 1: das Namensfeld liegt im eigenen Fenster und "
          "verdeckt dessen Text.",
          "Hinweis: Situation 2, Fenster 1: der Beispielname mit Klammern (24 Zeichen) stünde "
          "in den Spalten -10 bis 13, außerhalb 1 bis 80; er wird in die Zeile gerückt.",
          "Hinweis: Situation 2, Fenster 1: das Namensfeld liegt im eigenen Fenster und "
          "verdeckt dessen Text.",
          "Hinweis: Situation 2, Fenster 1: das Namensfeld liegt in Fenster 2 und verdeckt "
          "dessen Text.",
          "Hinweis: Situation 2, Fenster 2: der Beispielname mit Klammern (24 Zeichen) stünde "
          "in den Spalten -10 bis 13, außerhalb 1 bis 80; er wird in die Zeile gerückt.",
          "Hinweis: Situation 2, Fenster 2: das Namensfeld liegt im eigenen Fenster und "
          "verdeckt dessen Text.",
          "Hinweis: Situation 2, Fenster 2: das Namensfeld liegt in Fenster 1 und verdeckt "
          "dessen Text.",
          "Hinweis: Situation 2, Fenster 2: das Fenster überschneidet sich mit Fenster 1.",
          "Hinweis: Situation 2, Fenster 2: das Namensfeld überschneidet sich mit dem "
          "Namensfeld von Fenster 1."));
  // For larger templates only the absence of errors is checked, as the hints grow quickly. With
  // all windows in the same cell, situation s gives 2 * s * s of them, which is 2 + 8 = 10 for two
  // users and 770 for ten.
  for (int users = 2; users <= 10; ++users)
    EXPECT_FALSE(HasError(CheckRecord(EnterEverywhereRecord(users)))) << users;
}

// A wrong size ends the check before a field is read, so each bad call gives one line about the
// size and nothing about the contents.
TEST(CheckTemplateBytes, WrongSizeIsTheOnlyFinding) {
  const TemplateRecord record = SoundRecord(3);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  // Size and bytes agree here, both one short of a template, so this is what a truncated file
  // looks like to the check.
  EXPECT_THAT(Lines(CheckTemplateBytes("TEST.VLX", 2388, {bytes, 2388})),
              ElementsAre("Fehler: TEST.VLX: falsche Dateigröße, 2388 statt 2389 Bytes."));
  EXPECT_THAT(Lines(CheckTemplateBytes("TEST.VLX", 0, {})),
              ElementsAre("Fehler: TEST.VLX: falsche Dateigröße, 0 statt 2389 Bytes."));
  // The reader sees one byte more than a record; the size comes from the file system.
  std::vector<uint8_t> longer(bytes, bytes + sizeof record);
  // One surplus byte makes the span too long, while the size passed below is far larger. The
  // message must quote that size and not the length of the span.
  longer.push_back(0);
  EXPECT_THAT(Lines(CheckTemplateBytes("TEST.VLX", 100000, longer)),
              ElementsAre("Fehler: TEST.VLX: falsche Dateigröße, 100000 statt 2389 Bytes."));
  // The counterpart to the failures above: with the right size and the whole record, the fields
  // are checked and found in order.
  EXPECT_THAT(CheckTemplateBytes("TEST.VLX", 2389, {bytes, sizeof record}), IsEmpty());
}

// Files are named relative to the current folder, so `scratch` has to exist before they are
// written and until the screens are checked. Screens 1 and 4 fit and add nothing, which leaves one
// line each for the too long and the missing one.
TEST(CheckScreens, MissingAndTooLongScreensAreErrorsOfTheirSituation) {
  ScratchFolder scratch;
  std::string tall;
  // What counts is the row in which the cursor ends, not the last row with text. These 23 lines
  // leave it in row 24, which is still allowed; the extra empty line of TEST.2 adds no character
  // and yet makes it too long.
  for (int i = 0; i < 23; ++i) tall += "Zeile\r\n";
  ScratchFolder::Write("TEST.1", tall);                       // ends in row 24: fits
  ScratchFolder::Write("TEST.2", tall + "\r\n");              // row 25: too long
  ScratchFolder::Write("TEST.4", std::string(80 * 23, 'x'));  // wraps into row 24: fits
  ScriptedHost host;
  Console console(host);
  // Puts something on the visible screen first, so the end of the test can tell whether playing
  // the files has disturbed it.
  console.PutText("bleibt");
  const std::vector<Finding> findings = CheckScreens(console, "TEST", 4);
  EXPECT_THAT(Lines(findings), ElementsAre("Fehler: Ansi-Datei TEST.2 ist länger als 23 Zeilen.",
                                           "Fehler: Ansi-Datei TEST.3 fehlt."));
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].situation, 2);
  EXPECT_EQ(findings[1].situation, 3);
  // Window 0 makes FindingLine leave out the place, so the printed lines cannot show the
  // situation; it has to be read from the finding.
  EXPECT_EQ(findings[1].window, 0);
  EXPECT_EQ(console.CharAt(1, 1), 'b');  // checked behind the saved screen
}

// A SAUCE record of 128 bytes: its fields padded, numbers little-endian, no control bytes.
std::string SauceRecord(char comments) {
  // The pieces add up to 7 + 35 + 20 + 20 + 8 + 4 + 10 + 1 + 1 + 22 = 128 bytes, the count the
  // hint is expected to name. Changing the length of one means adjusting its padding.
  std::string record = "SAUCE00";
  record += "Titel" + std::string(30, ' ');                               // title, 35
  record += "Autor" + std::string(15, ' ');                               // author, 20
  record += "Gruppe" + std::string(14, ' ');                              // group, 20
  record += "19960101";                                                   // date, 8
  // The explicit length is needed because the literal contains zero bytes, at which a plain
  // conversion from a C string would stop. Low byte first, 0x20 and 0x01 give 0x0120 = 288.
  record += std::string("\x20\x01\x00\x00", 4);                           // file size 288
  record += std::string("\x01\x01\x50\x00\x19\x00\x00\x00\x00\x00", 10);  // type and infos
  // Appended as a raw byte: 1 becomes the byte 1, not the digit.
  record += comments;
  record += '\x00';                   // flags
  record += std::string(22, '\x00');  // font name
  return record;
}

struct ScreenTail {
  const char* what;
  // A std::string, since the metadata contains zero bytes that would end a C string early.
  std::string bytes;  // TEST.1
  const char* line;   // the one finding as printed, or "" for none
};

// Shows a case by its name and expected line in test output, not as raw bytes.
void PrintTo(const ScreenTail& c, std::ostream* os) {
  *os << c.what << " -> \"" << c.line << "\"";
}

// The suite gives no name function, so gtest numbers the cases and PrintTo is what makes a failing
// one recognizable.
class BytesBehindEndTest : public ::testing::TestWithParam<ScreenTail> {};

// The rows are those that differ between the screen played whole and played up to byte 26. With
// six cells taken in row 1, 128 bytes reach cell 134 and change two rows; a comment of 5 + 64
// bytes plus the 128 reach cell 203 and change three. Blanks, or the same text written over
// itself, change none, yet their bytes still bring the hint.
TEST_P(BytesBehindEndTest, AreAHintWithTheRowsTheyChange) {
  ScratchFolder scratch;
  ScratchFolder::Write("TEST.1", GetParam().bytes);
  ScriptedHost host;
  Console console(host);
  const std::vector<Finding> findings = CheckScreens(console, "TEST", 1);
  // The empty expectation is handled apart, because ElementsAre with an empty string would ask for
  // one empty line and not for none.
  if (*GetParam().line == '\0') {
    EXPECT_THAT(Lines(findings), IsEmpty());
    return;
  }
  EXPECT_THAT(Lines(findings), ElementsAre(GetParam().line));
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].situation, 1);
}

// "Hallo" and byte 26 fill columns 1-6 of row 1: what follows begins in column 7.
INSTANTIATE_TEST_SUITE_P(
    Tails, BytesBehindEndTest,
    ::testing::Values(
        ScreenTail{"NoByte26", "Hallo\r\nWelt", ""}, ScreenTail{"Byte26Last", "Hallo\x1a", ""},
        ScreenTail{"Sauce", "Hallo\x1a" + SauceRecord(0),
                   "Hinweis: Ansi-Datei TEST.1 hat hinter Byte 26 noch 128 Bytes (etwa "
                   "Metadaten); das Chatmodul zeigt sie als Zeichen, sie ändern 2 Zeilen."},
        ScreenTail{"CommentAndSauce",
                   "Hallo\x1a"
                   "COMNT" +
                       std::string(64, 'k') + SauceRecord(1),
                   "Hinweis: Ansi-Datei TEST.1 hat hinter Byte 26 noch 197 Bytes (etwa "
                   "Metadaten); das Chatmodul zeigt sie als Zeichen, sie ändern 3 Zeilen."},
        ScreenTail{"LinesOfMetadata",
                   "Hallo\x1a"
                   "a\r\nb\r\nc\r\nd",
                   "Hinweis: Ansi-Datei TEST.1 hat hinter Byte 26 noch 10 Bytes (etwa "
                   "Metadaten); das Chatmodul zeigt sie als Zeichen, sie ändern 4 Zeilen."},
        ScreenTail{"OneRow", "Hallo\x1aX",
                   "Hinweis: Ansi-Datei TEST.1 hat hinter Byte 26 noch 1 Byte (etwa "
                   "Metadaten); das Chatmodul zeigt sie als Zeichen, sie ändern 1 Zeile."},
        ScreenTail{"BelowTheFirstRow",
                   "Hallo\r\nWelt\x1a"
                   "XY\r\nZ",
                   "Hinweis: Ansi-Datei TEST.1 hat hinter Byte 26 noch 5 Bytes (etwa "
                   "Metadaten); das Chatmodul zeigt sie als Zeichen, sie ändern 2 Zeilen."},
        ScreenTail{"OnlyBlanks", "Hallo\x1a   ",
                   "Hinweis: Ansi-Datei TEST.1 hat hinter Byte 26 noch 3 Bytes (etwa "
                   "Metadaten); das Chatmodul zeigt sie als Zeichen, sie ändern 0 Zeilen."},
        ScreenTail{"SecondByte26CountsAsMetadata", "Hallo\x1a\x1a",
                   "Hinweis: Ansi-Datei TEST.1 hat hinter Byte 26 noch 1 Byte (etwa "
                   "Metadaten); das Chatmodul zeigt sie als Zeichen, sie ändern 1 Zeile."},
        ScreenTail{"Byte26BehindTheFirstReadBlock",
                   std::string(40000, '\r') + "Hallo\x1a"
                                              "X",
                   "Hinweis: Ansi-Datei TEST.1 hat hinter Byte 26 noch 1 Byte (etwa "
                   "Metadaten); das Chatmodul zeigt sie als Zeichen, sie ändern 1 Zeile."},
        ScreenTail{"OverwritingTheScreen", "Hallo\x1a\x1b[1;1HHallo",
                   "Hinweis: Ansi-Datei TEST.1 hat hinter Byte 26 noch 11 Bytes (etwa "
                   "Metadaten); das Chatmodul zeigt sie als Zeichen, sie ändern 0 Zeilen."}));

// Compares the byte count in the hint with one taken directly from each file. Without the corpus
// the test is skipped and does not fail.
TEST(CheckScreens, RealScreensWithMetadataBehindByte26GetTheHintWithTheirByteCount) {
  if (!test::CorpusAvailable()) GTEST_SKIP() << "no ANSI corpus at " << test::CorpusFolder();
  int withMetadata = 0;
  for (const auto& entry : std::filesystem::directory_iterator(test::CorpusFolder())) {
    // Binary mode keeps the count exact: in text mode Windows would turn CR LF into one character
    // and take byte 26 for the end of the file.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const size_t mark = bytes.find('\x1a');
    // Leaves out files without byte 26 and those where it comes last, as neither has anything
    // behind it to report. Only the first byte 26 counts as the mark.
    if (mark == std::string::npos || mark + 1 == bytes.size()) continue;
    ++withMetadata;
    // A new folder for each file, because they all appear under the name TEST.1 and creating the
    // link fails when that name is taken.
    ScratchFolder scratch;
#ifdef _WIN32
    std::filesystem::copy_file(entry.path(), "TEST.1");  // links need rights there
#else
    // The link stores the path as given, and a relative one would be looked up from the link's own
    // folder, so the corpus path must be absolute.
    std::filesystem::create_symlink(entry.path(), "TEST.1");  // played where it lies
#endif
    ScriptedHost host;
    Console console(host);
    // Stops before the number of rows, which this test does not work out itself. A mark at offset
    // 171 in a file of 300 bytes gives 300 - 171 - 1 = 128.
    const std::string expected = "Hinweis: Ansi-Datei TEST.1 hat hinter Byte 26 noch " +
                                 std::to_string(bytes.size() - mark - 1) + " Bytes (etwa " +
                                 "Metadaten); das Chatmodul zeigt sie als Zeichen, sie ändern ";
    const std::vector<std::string> lines = Lines(CheckScreens(console, "TEST", 1));
    // Counts matching lines and does not compare the whole list, so a real screen that is also too
    // long may bring its error as well.
    EXPECT_EQ(std::ranges::count_if(lines,
                                    [&](const std::string& line) {
                                      // The space before the 0 matters: it rejects a count of zero
                                      // rows without rejecting 10 or 20.
                                      return line.starts_with(expected) &&
                                             !line.ends_with(" 0 Zeilen.");
                                    }),
              1)
        << entry.path();
  }
  // Keeps the test from passing without having checked a single file, as it would with an empty
  // folder.
  EXPECT_GT(withMetadata, 0);
}

#ifndef _WIN32  // permission bits and FIFOs are POSIX's
// Covers the ways a name can fail to be a playable screen: no permission, a FIFO, a folder and
// nothing at all. All are errors, but each with the wording for its reason.
TEST(CheckScreens, AScreenThatIsThereButUnreadableOrNoFileIsToldFromAMissingOne) {
  ScratchFolder scratch;
  ScratchFolder::Write("TEST.1", "");
  ASSERT_EQ(::chmod("TEST.1", 0), 0);
  ASSERT_EQ(::mkfifo("TEST.2", 0600), 0);  // would block an open for reading without a writer
  std::filesystem::create_directories("TEST.3");
  std::filesystem::create_directories("vorlagen");
  // Asked for below as VORLAGEN/GR\x81N, where 0x81 is the CP437 byte for ü, and found despite the
  // different case. Screen 2 does not exist, so its message joins the folder's name from disk with
  // the file name in capitals.
  ASSERT_EQ(::mkfifo("vorlagen/gr\xc3\xbcn.1", 0600), 0);
  ScriptedHost host;
  Console console(host);
  std::vector<std::string> expected = {"Fehler: Ansi-Datei TEST.2 ist keine Datei.",
                                       "Fehler: Ansi-Datei TEST.3 ist keine Datei.",
                                       "Fehler: Ansi-Datei TEST.4 fehlt."};
  {
    // A process with root's rights can read TEST.1 in spite of its mode; it is then an empty
    // screen that fits and gives no finding. The line is therefore expected only where the bits
    // are obeyed, and at the front, as findings follow the screen numbers. The object stays alive
    // until the check in this block has run.
    const test::FilePermissionsObeyed obeyed;
    if (obeyed.Obeyed())
      expected.insert(expected.begin(), "Fehler: Ansi-Datei TEST.1 kann nicht gelesen werden.");
    EXPECT_THAT(Lines(CheckScreens(console, "TEST", 4)), ElementsAreArray(expected));
  }
  // Names as on disk: the folder's case, the screen found ignoring case.
  EXPECT_THAT(Lines(CheckScreens(console, "VORLAGEN/GR\x81N", 2)),
              ElementsAre("Fehler: Ansi-Datei vorlagen/gr\xc3\xbcn.1 ist keine Datei.",
                          "Fehler: Ansi-Datei vorlagen/GR\xc3\x9cN.2 fehlt."));
}
#endif

}  // namespace
}  // namespace kb
