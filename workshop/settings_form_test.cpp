/*
 * Drives RunSettingsForm with scripted keys and compares the record byte by byte and the screen
 * cell by cell. The keys have to be queued in the host before the form is run, because the call
 * does not come back until a key ends it. A script ending in Enter or Esc makes the form return,
 * so the record can be checked. A script that stops short makes the wait for the next key throw
 * ScriptEnded, which leaves the form on the console to be looked at. Expected records are copies
 * with the one change made by hand, so a stray write to another byte fails as well.
 */
#include "workshop/settings_form.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/cp437.h"
#include "testing/sample_records.h"
#include "testing/screen_rows.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

using test::RowChars;

// A record whose text fields hold other bytes behind their length, as a file may.
TemplateRecord RecordWithBytesBehindTheTexts() {
  TemplateRecord record = SoundRecord();
  // Starts at 1 because byte 0 is the length. The letters differ from place to place, so a store
  // that cleared or moved the bytes behind a text would show up in SameBytes.
  for (size_t i = 1; i < record.Description.size(); ++i) {
    record.Description[i] = static_cast<uint8_t>('a' + i % 26);
    record.StatusText[i] = static_cast<uint8_t>('A' + i % 26);
  }
  StoreText(record.Description, "Testvorlage");
  StoreText(record.StatusText, " Willkommen im Chat");
  return record;
}

// The order of the members matters: the console is built on the host, and original copies the
// record after it has been filled.
class SettingsFormTest : public ::testing::Test {
 protected:
  ScriptedHost host;
  Console console{host};
  TemplateRecord record = RecordWithBytesBehindTheTexts();
  const TemplateRecord original = record;
};

TEST_F(SettingsFormTest, ShowsTheCurrentValuesInAFramedWindow) {
  // No key is queued, so the form draws itself once and stops waiting in the description field.
  EXPECT_THROW(RunSettingsForm(console, record), ScriptEnded);
  EXPECT_EQ(RowChars(console, 8, 5, 33), "\xC9\xCD Allgemeine Einstellungen \xCD");
  EXPECT_EQ(console.CharAt(76, 8), 0xBB);
  EXPECT_EQ(console.CharAt(5, 18), 0xC8);
  struct Shown {
    int row;
    const char* label;  // from column 7
    const char* value;  // from column 24
  };
  // The status text appears without its blank in row 11, but the colour sample in row 12 puts one
  // in front. The number of users is set right in two cells, hence " 3".
  for (const Shown& shown :
       {Shown{10, "Beschreibung", "Testvorlage"}, Shown{11, "Statustext", "Willkommen im Chat"},
        Shown{12, "Statusfarbe", " Willkommen im Chat"}, Shown{13, "Klammer vorne", "["},
        Shown{14, "Klammer hinten", "]"}, Shown{15, "Anzahl der User", " 3"}}) {
    const std::string label = shown.label;
    const std::string value = shown.value;
    // Columns 7 to 22 are the label's 16 cells, so this also checks the padding behind a short
    // label.
    EXPECT_EQ(RowChars(console, shown.row, 7, 22), label + std::string(16 - label.size(), ' '));
    EXPECT_EQ(RowChars(console, shown.row, 24, 23 + static_cast<int>(value.size())), value);
  }
  // The read-out starts one cell behind the 40-cell sample: 24 + 40 + 1 = 65.
  EXPECT_EQ(RowChars(console, 12, 65, 74), "(v:15,h:1)");
  EXPECT_EQ(RowChars(console, 13, 27, 40), "(leer = keine)");
  EXPECT_EQ(RowChars(console, 15, 27, 36), "(2 bis 10)");
  const std::string hint =
      "Tab/\x18\x19" + Cp437FromUtf8(": Feld  Enter: übernehmen  Esc: abbrechen");
  EXPECT_EQ(RowChars(console, 17, 7, 6 + static_cast<int>(hint.size())), hint);
  EXPECT_EQ(console.AttributeAt(7, 10), 0x1F);   // the selected label
  EXPECT_EQ(console.AttributeAt(7, 11), 0x70);   // the others black on grey
  EXPECT_EQ(console.AttributeAt(30, 12), 0x1F);  // the sample in white on blue
  // The text's 18 characters end in column 41, so column 50 lies in the unused part of the 50-cell
  // field.
  EXPECT_EQ(console.AttributeAt(50, 11), 0x1F);  // the field's free places
  EXPECT_EQ(console.CharAt(50, 11), 0xB0);
  // The cursor waits behind the last character: 24 plus the 11 letters of the description.
  EXPECT_EQ(host.lastColumn, 35);
  EXPECT_EQ(host.lastRow, 10);
}

TEST_F(SettingsFormTest, EnterWithNothingChangedKeepsEveryByte) {
  // These runs share one record, so each also relies on the one before having changed nothing. Six
  // Tabs go once round the six fields, and three Shift-Tabs go from field 0 over 5 and 4 to 3. The
  // last two scripts change a value and change it back: the form compares the final values with
  // the starting ones, so a detour is not stored.
  for (const auto& keys : std::vector<std::function<void(ScriptedHost&)>>{
           [](ScriptedHost& h) { h.Enter(); },
           [](ScriptedHost& h) { h.Type("\t\t\t\t\t\t").Enter(); },
           [](ScriptedHost& h) { h.Scan(Scan::kShiftTab, 3).Enter(); },
           [](ScriptedHost& h) { h.Type("x\b").Scan(Scan::kLeft).Scan(Scan::kEnd).Enter(); },
           [](ScriptedHost& h) {
             h.Type("\t\t").Scan(Scan::kLeft).Scan(Scan::kRight).Type("\t").Enter();
           }}) {
    keys(host);
    EXPECT_TRUE(RunSettingsForm(console, record));
    EXPECT_TRUE(SameBytes(record, original));
    EXPECT_EQ(host.KeysLeft(), 0u);
  }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct ChangeCase {
  const char* name;
  std::function<void(ScriptedHost&)> keys;
  std::function<void(TemplateRecord&)> change;  // what the keys must do to the record
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the fixture's.
class SettingsFormChangeTest : public SettingsFormTest,
                               public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SettingsFormChangeTest, OneFieldChangedChangesOnlyItsBytes) {
  const ChangeCase& c = GetParam();
  c.keys(host);
  TemplateRecord expected = original;
  c.change(expected);
  EXPECT_TRUE(RunSettingsForm(console, record));
  EXPECT_TRUE(SameBytes(record, expected));
  // Guards the case itself: if its change did nothing, a form that ignored the keys would pass the
  // comparison above.
  EXPECT_FALSE(SameBytes(record, original));
  EXPECT_EQ(host.KeysLeft(), 0u);
}

// The record starts with 3 users, brackets "[" and "]", and colours 15 on 1. A bracket field holds
// one character, so the cases delete the old one before typing another. An emptied bracket is
// stored as 0, while a typed blank is a real bracket. In the typed "10" the 1 is refused and the 0
// alone means ten.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFormChangeTest,
    ::testing::Values(
        ChangeCase{"DescriptionLonger", [](ScriptedHost& h) { h.Type("!").Enter(); },
                   [](TemplateRecord& r) { StoreText(r.Description, "Testvorlage!"); }},
        ChangeCase{"DescriptionShorterLeavesTheBytesBehind",
                   [](ScriptedHost& h) { h.Type("\b\b").Enter(); },
                   [](TemplateRecord& r) { r.Description[0] = 9; }},
        ChangeCase{"DescriptionEditedInside",
                   [](ScriptedHost& h) {
                     h.Scan(Scan::kHome).Scan(Scan::kDelete).Type("N").Scan(Scan::kEnd).Enter();
                   },
                   [](TemplateRecord& r) { StoreText(r.Description, "Nestvorlage"); }},
        ChangeCase{"StatusTextKeepsItsBlank", [](ScriptedHost& h) { h.Type("\t!").Enter(); },
                   [](TemplateRecord& r) { StoreText(r.StatusText, " Willkommen im Chat!"); }},
        ChangeCase{"StatusTextReachedWithDown",
                   [](ScriptedHost& h) { h.Scan(Scan::kDown).Scan(Scan::kHome).Type(">").Enter(); },
                   [](TemplateRecord& r) { StoreText(r.StatusText, " >Willkommen im Chat"); }},
        ChangeCase{"StatusTextEmptied",
                   [](ScriptedHost& h) {
                     h.Type("\t");
                     // Eighteen is the length of "Willkommen im Chat". The hidden blank cannot be
                     // deleted here and is put back on storing, so the length becomes 1, not 0.
                     for (int i = 0; i < 18; ++i) h.Type("\b");
                     h.Enter();
                   },
                   [](TemplateRecord& r) { r.StatusText[0] = 1; }},
        ChangeCase{
            "ColoursStepWithAllFourCursorKeys",
            [](ScriptedHost& h) {
              // Left takes the foreground from 15 to 12; Up twice and Down once take the
              // background from 1 over 3 to 2. Up and Down step the colour here instead of leaving
              // the field.
              h.Type("\t\t").Scan(Scan::kLeft, 3).Scan(Scan::kUp, 2).Scan(Scan::kDown).Enter();
            },
            [](TemplateRecord& r) {
              r.StatusForeground = 12;
              r.StatusBackground = 2;
            }},
        ChangeCase{"ColoursHeldInTheirRanges",
                   [](ScriptedHost& h) {
                     // The foreground is already at 15 and must stay there rather than wrap; the
                     // background goes from 1 to 0 and stops.
                     h.Type("\t\t").Scan(Scan::kRight, 3).Scan(Scan::kDown, 3).Enter();
                   },
                   [](TemplateRecord& r) { r.StatusBackground = 0; }},
        ChangeCase{"OpenBracketEmptiedIsNone", [](ScriptedHost& h) { h.Type("\t\t\t\b").Enter(); },
                   [](TemplateRecord& r) { r.OpenBracket = 0; }},
        ChangeCase{"OpenBracketBlank", [](ScriptedHost& h) { h.Type("\t\t\t\b ").Enter(); },
                   [](TemplateRecord& r) { r.OpenBracket = ' '; }},
        ChangeCase{"CloseBracketByShiftTabFromTheFirstField",
                   [](ScriptedHost& h) { h.Scan(Scan::kShiftTab, 2).Type("\b}").Enter(); },
                   [](TemplateRecord& r) { r.CloseBracket = '}'; }},
        ChangeCase{"CloseBracketByUpFromTheFirstField",
                   [](ScriptedHost& h) { h.Scan(Scan::kUp, 2).Type("\b\x94").Enter(); },
                   [](TemplateRecord& r) { r.CloseBracket = 0x94; }},
        ChangeCase{"UsersRaisedWithRight",
                   [](ScriptedHost& h) { h.Scan(Scan::kUp).Scan(Scan::kRight, 2).Enter(); },
                   [](TemplateRecord& r) { r.MaxUsers = 5; }},
        ChangeCase{"UsersLoweredWithLeftHeldAtTwo",
                   [](ScriptedHost& h) { h.Scan(Scan::kShiftTab).Scan(Scan::kLeft, 4).Enter(); },
                   [](TemplateRecord& r) { r.MaxUsers = 2; }},
        ChangeCase{"UsersByDigitAndTypedTen",
                   [](ScriptedHost& h) { h.Scan(Scan::kUp).Type("7").Type("10").Enter(); },
                   [](TemplateRecord& r) { r.MaxUsers = 10; }},
        ChangeCase{"UsersHeldAtTenThenEndAndHome",
                   [](ScriptedHost& h) {
                     // End gives 10, Right is held there, and x changes nothing; then Home gives 2
                     // and four steps right give 6.
                     h.Scan(Scan::kUp).Scan(Scan::kEnd).Scan(Scan::kRight).Type("x");
                     h.Scan(Scan::kHome).Scan(Scan::kRight, 4).Enter();
                   },
                   [](TemplateRecord& r) { r.MaxUsers = 6; }},
        ChangeCase{"EnterTakesFromAnyField",
                   [](ScriptedHost& h) { h.Type("\t\t\t\t\b").Type("\t").Enter(); },
                   [](TemplateRecord& r) { r.CloseBracket = 0; }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// A description whose length byte says more than the field can hold, as a damaged file may:
// the form offers the 79 bytes there are, keeps the byte while nothing changes, and stores an
// edit with a length the field can hold.
TEST_F(SettingsFormTest, ADescriptionLongerThanItsFieldIsOfferedAndStoredWhole) {
  record.Description[0] = 200;
  const TemplateRecord damaged = record;
  // Skips the length byte and takes all 79 places, the fill letters behind the text included.
  const std::string offered(reinterpret_cast<const char*>(record.Description.data() + 1),
                            kTextCapacity);
  host.Enter();
  EXPECT_TRUE(RunSettingsForm(console, record));
  EXPECT_TRUE(SameBytes(record, damaged));

  // The backspace frees the last place and the "!" takes it, so the text is 79 characters long
  // again.
  host.Type("\b!x").Enter();  // the x finds the field full
  EXPECT_TRUE(RunSettingsForm(console, record));
  EXPECT_EQ(record.Description[0], kTextCapacity);
  EXPECT_EQ(FieldText(record.Description), offered.substr(0, kTextCapacity - 1) + "!");
  TemplateRecord expected = damaged;
  StoreText(expected.Description, offered.substr(0, kTextCapacity - 1) + "!");
  EXPECT_TRUE(SameBytes(record, expected));
}

TEST_F(SettingsFormTest, EscLeavesTheRecordAndTheScreenAsTheyWere) {
  // Each row gets its own fill, so a row put back in the wrong place would be noticed.
  for (int row = 1; row <= 25; ++row) test::FillRow(console, row, static_cast<uint8_t>(row));
  console.MoveCursor(3, 3);
  CellMemory before;
  console.CopyCellsTo(before);
  // Changes every field except the number of users before Esc; the Up falls in the colour field
  // and steps the background.
  host.Type("abc\t\b\b\t").Scan(Scan::kUp).Type("\t\b\t\b").Esc();
  EXPECT_FALSE(RunSettingsForm(console, record));
  EXPECT_TRUE(SameBytes(record, original));
  CellMemory after;
  console.CopyCellsTo(after);
  EXPECT_TRUE(after == before);
  EXPECT_EQ(console.CursorColumn(), 3);
  EXPECT_EQ(host.KeysLeft(), 0u);
}

TEST_F(SettingsFormTest, EscInTheColourFieldLeavesTheColours) {
  // The colour field reads its own keys instead of using the line editor, so its Esc needs a test
  // of its own.
  host.Type("\t\t").Scan(Scan::kLeft).Esc();
  EXPECT_FALSE(RunSettingsForm(console, record));
  EXPECT_TRUE(SameBytes(record, original));
}

TEST_F(SettingsFormTest, ColourSampleShowsTheStepsWhileWaiting) {
  // The x neither steps a colour nor leaves the field, so the form draws again and waits with 14
  // on 2, which is 0x2E.
  host.Type("\t\t").Scan(Scan::kLeft).Scan(Scan::kUp).Type("x");
  EXPECT_THROW(RunSettingsForm(console, record), ScriptEnded);
  EXPECT_EQ(console.AttributeAt(30, 12), 0x2E);  // yellow on green
  EXPECT_EQ(RowChars(console, 12, 65, 74), "(v:14,h:2)");
  EXPECT_EQ(console.AttributeAt(7, 12), 0x1F);
  EXPECT_EQ(host.lastColumn, 24);
  EXPECT_EQ(host.lastRow, 12);
}

TEST_F(SettingsFormTest, StatusTextWithoutABlankIsShownAndStoredWithoutOne) {
  StoreText(record.StatusText, "Hallo");
  TemplateRecord expected = record;
  StoreText(expected.StatusText, "Hallo!");
  host.Type("\t!").Enter();
  EXPECT_TRUE(RunSettingsForm(console, record));
  EXPECT_TRUE(SameBytes(record, expected));
}

TEST_F(SettingsFormTest, EmptyStatusTextGetsTheWizardsBlank) {
  // Only the length is cleared and the old blank stays in byte 1, so the new blank has to follow
  // from the zero length.
  record.StatusText[0] = 0;
  TemplateRecord expected = record;
  StoreText(expected.StatusText, " Hallo");
  host.Type("\tHallo").Enter();
  EXPECT_TRUE(RunSettingsForm(console, record));
  EXPECT_TRUE(SameBytes(record, expected));
}

TEST_F(SettingsFormTest, AFullStatusTextWithItsBlankTakesNoMoreTyping) {
  // The blank and 78 letters fill the 79 places. The field's limit is 79 - 1 = 78, so the first
  // typed letter is already refused.
  StoreText(record.StatusText, " " + std::string(78, 's'));
  const TemplateRecord full = record;
  host.Type("\tmore").Enter();
  EXPECT_TRUE(RunSettingsForm(console, record));
  EXPECT_TRUE(SameBytes(record, full));
}

// A key the number of users does not take is answered in the hint row, and the number stays.
TEST_F(SettingsFormTest, AUsersKeyOutsideTheRangeSaysWhatIsAllowed) {
  // Up from the first field wraps round to the last, the number of users.
  host.Scan(Scan::kUp).Type("1");
  EXPECT_THROW(RunSettingsForm(console, record), ScriptEnded);
  const std::string note = Cp437FromUtf8("Erlaubt sind 2 bis 10 User: ") + "\x1B\x1A" +
                           Cp437FromUtf8(", Ziffern 2-9 oder 0 für 10.");
  EXPECT_EQ(RowChars(console, 17, 7, 6 + static_cast<int>(note.size())), note);
  EXPECT_EQ(RowChars(console, 15, 24, 25), " 3");
  EXPECT_EQ(console.AttributeAt(7, 15), 0x1F);
  // The cursor stands on the second of the two cells, under the last digit.
  EXPECT_EQ(host.lastColumn, 25);
  EXPECT_EQ(host.lastRow, 15);
}

TEST_F(SettingsFormTest, NoBracketIsShownAsAnEmptyField) {
  record.OpenBracket = 0;
  EXPECT_THROW(RunSettingsForm(console, record), ScriptEnded);
  // A bracket of 0 becomes an empty text, so the field shows its filler instead of a character 0.
  EXPECT_EQ(console.CharAt(24, 13), 0xB0);
}

}  // namespace
}  // namespace kb
