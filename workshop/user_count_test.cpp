#include "workshop/user_count.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "testing/sample_records.h"
#include "testing/scratch_folder.h"
#include "testing/scripted_host.h"
#include "workshop/arrange.h"

namespace kb {
namespace {

// The record's bytes, for comparing them one by one.
std::vector<uint8_t> Bytes(const TemplateRecord& record) {
  const auto* data = reinterpret_cast<const uint8_t*>(&record);
  return {data, data + sizeof record};
}

// The offsets of the bytes in which two records differ.
std::vector<size_t> DifferingBytes(const TemplateRecord& a, const TemplateRecord& b) {
  const std::vector<uint8_t> x = Bytes(a);
  const std::vector<uint8_t> y = Bytes(b);
  std::vector<size_t> offsets;
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i] != y[i]) offsets.push_back(i);
  return offsets;
}

// The first and one past the last offset of situation s's window entries.
constexpr size_t kMaxUsersOffset = 82;
size_t SituationBegin(int s) {
  return 1189 + static_cast<size_t>(s - 1) * 120;
}

// The sound record for MaxUsers users whose situations from `first` on hold the default entries,
// as the dialogue leaves the situations above MaxUsers.
TemplateRecord DefaultsFrom(int maxUsers, int first) {
  TemplateRecord record = SoundRecord(maxUsers);
  for (int s = first; s <= kSituations; ++s)
    for (int w = 1; w <= kMaxUsers; ++w) WindowEntry(record, s, w) = kDefaultWindow;
  return record;
}

struct LayoutCase {
  const char* what;
  std::function<void(TemplateRecord&)> change;  // done to situation 4 of the sound record
  bool holds;
};

TEST(HoldsLayoutTest, TellsALayoutFromDefaultsAndBrokenEntries) {
  const std::vector<LayoutCase> cases = {
      {"the sound record's windows", [](TemplateRecord&) {}, true},
      {"a name field inside its own window (a Hinweis)",
       [](TemplateRecord& r) { WindowEntry(r, 4, 2).NameRow = WindowEntry(r, 4, 2).Top; }, true},
      {"the default entries, all on one cell",
       [](TemplateRecord& r) {
         for (int w = 1; w <= 4; ++w) WindowEntry(r, 4, w) = kDefaultWindow;
       },
       false},
      {"two windows sharing a cell",
       [](TemplateRecord& r) {
         WindowEntry(r, 4, 3).Top = WindowEntry(r, 4, 2).Top;
         WindowEntry(r, 4, 3).Left = WindowEntry(r, 4, 2).Right;
       },
       false},
      {"a zeroed entry", [](TemplateRecord& r) { WindowEntry(r, 4, 4) = WindowLayout{}; }, false},
      {"a window the wrong way round", [](TemplateRecord& r) { WindowEntry(r, 4, 1).Right = 0; },
       false},
      {"a colour out of range", [](TemplateRecord& r) { WindowEntry(r, 4, 1).TextBackground = 9; },
       false},
      {"a broken window of another situation",
       [](TemplateRecord& r) { WindowEntry(r, 3, 1).Right = 0; }, true},
  };
  for (const LayoutCase& c : cases) {
    TemplateRecord record = SoundRecord(2);
    c.change(record);
    EXPECT_EQ(HoldsLayout(record, 4), c.holds) << c.what;
  }
}

class UserCountTest : public ::testing::Test {
 protected:
  ScriptedHost host;
  Console console{host};
  PlayedScreens demo{console, std::string(KB_SOURCE_DIR) + "/examples/DEMO"};
};

struct LowerCase {
  int from;
  int to;
  const char* message;
};

// Lowering the number changes MaxUsers alone: the situations above keep every byte.
TEST_F(UserCountTest, LoweringChangesOnlyMaxUsers) {
  for (const LowerCase& c :
       {LowerCase{5, 3, "3 User statt 5; Situation 4 und 5 bleiben erhalten."},
        LowerCase{10, 2, "2 User statt 10; Situation 3 bis 10 bleiben erhalten."},
        LowerCase{3, 2, "2 User statt 3; Situation 3 bleibt erhalten."}}) {
    const TemplateRecord record = DefaultsFrom(c.from, c.from - 1);
    const UserCountChange change = ChangeUserCount(record, c.to, demo);
    EXPECT_EQ(change.record.MaxUsers, c.to);
    EXPECT_EQ(DifferingBytes(change.record, record), std::vector<size_t>{kMaxUsersOffset});
    EXPECT_TRUE(change.arranged.empty());
    EXPECT_EQ(UserCountMessage(change, demo), c.message);
  }
}

// Raising it lays out the situations it adds that hold no layout, as L does on their screens,
// and keeps those that hold one; nothing else changes.
TEST_F(UserCountTest, RaisingLaysOutTheNewSituationsWithoutALayout) {
  TemplateRecord record = DefaultsFrom(3, 4);
  WindowEntry(record, 6, 1) = WindowEntry(SoundRecord(), 6, 1);  // 6 holds a layout ...
  for (int w = 2; w <= 6; ++w) WindowEntry(record, 6, w) = WindowEntry(SoundRecord(), 6, w);
  WindowEntry(record, 7, 1) = WindowLayout{};  // ... and 7 a zeroed entry, alignment 0 too
  const UserCountChange change = ChangeUserCount(record, 8, demo);
  EXPECT_EQ(change.from, 3);
  EXPECT_EQ(change.to, 8);
  EXPECT_EQ(change.arranged, (std::vector<int>{4, 5, 7, 8}));
  EXPECT_TRUE(change.unfit.empty());
  EXPECT_EQ(UserCountMessage(change, demo), "8 User statt 3; Situation 4, 5, 7 und 8 angeordnet.");
  TemplateRecord expected = record;
  expected.MaxUsers = 8;
  WindowEntry(expected, 7, 1).NameAlignment = kDefaultWindow.NameAlignment;
  for (const int s : {4, 5, 7, 8}) expected = ArrangeOnScreen(expected, s, demo).record;
  EXPECT_TRUE(SameBytes(change.record, expected));
  for (const size_t offset : DifferingBytes(change.record, record)) {
    const bool inArranged = (offset >= SituationBegin(4) && offset < SituationBegin(6)) ||
                            (offset >= SituationBegin(7) && offset < SituationBegin(9));
    EXPECT_TRUE(offset == kMaxUsersOffset || inArranged) << offset;
  }
  for (const int s : {4, 5, 7, 8}) EXPECT_TRUE(HoldsLayout(change.record, s)) << s;
}

// Lowering and raising back gives the record that was: the kept situations hold their layouts.
TEST_F(UserCountTest, LoweredAndRaisedBackIsTheSameRecord) {
  const TemplateRecord record = ChangeUserCount(DefaultsFrom(2, 3), 10, demo).record;
  const TemplateRecord lowered = ChangeUserCount(record, 4, demo).record;
  const UserCountChange raised = ChangeUserCount(lowered, 10, demo);
  EXPECT_TRUE(raised.arranged.empty());
  EXPECT_TRUE(SameBytes(raised.record, record));
  EXPECT_EQ(UserCountMessage(raised, demo), "10 User statt 4.");
}

// A new situation without its screen is laid out all the same (tiled), and the message names
// the screen; the check then counts it as a Fehler.
TEST(UserCountScreensTest, MissingOrTooLongScreensAreNamed) {
  ScratchFolder folder;
  for (int k = 1; k <= 3; ++k) ScratchFolder::Write("CHAT." + std::to_string(k), "Kulisse\r\n");
  std::string tall;
  for (int row = 0; row < 30; ++row) tall += "Zeile\r\n";
  ScratchFolder::Write("CHAT.5", tall);
  ScriptedHost host;
  Console console(host);
  PlayedScreens screens(console, "CHAT");
  const TemplateRecord record = DefaultsFrom(2, 3);

  const UserCountChange four = ChangeUserCount(record, 4, screens);
  EXPECT_EQ(four.arranged, (std::vector<int>{3, 4}));
  EXPECT_EQ(four.unfit, std::vector<int>{4});
  EXPECT_EQ(UserCountMessage(four, screens),
            "4 User statt 2; Situation 3 und 4 angeordnet; CHAT.4 fehlt (P).");
  EXPECT_TRUE(SameBytes(
      four.record, Arrange(ArrangeOnScreen(four.record, 3, screens).record, 4, nullptr).record));

  const UserCountChange five = ChangeUserCount(four.record, 5, screens);
  EXPECT_EQ(UserCountMessage(five, screens),
            "5 User statt 4; Situation 5 angeordnet; CHAT.5 zu lang (P).");
  const UserCountChange ten = ChangeUserCount(record, 10, screens);
  EXPECT_EQ(ten.unfit, (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(UserCountMessage(ten, screens),
            "10 User statt 2; Situation 3 bis 10 angeordnet; Fehler bei 7 Bildschirmen (P).");
}

}  // namespace
}  // namespace kb
