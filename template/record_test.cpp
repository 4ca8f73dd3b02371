/*
 * Pins down the record's byte layout, its cleared and default states, the text fields and the name
 * alignment. The layout checks measure addresses from the record's start, so a moved or resized
 * member fails here even when the total size stays the same.
 */
#include "template/record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kb {
namespace {

const uint8_t* Bytes(const TemplateRecord& record) {
  return reinterpret_cast<const uint8_t*>(&record);
}

TEST(TemplateRecordTest, FieldOffsetsMatchTheFileFormat) {
  TemplateRecord record;
  ClearTemplate(record);
  const uint8_t* base = Bytes(record);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record.OpenBracket) - base, 80);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record.MaxUsers) - base, 82);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record.StatusBackground) - base, 84);
  EXPECT_EQ(record.StatusText.data() - base, 85);
  EXPECT_EQ(record.Reserved.data() - base, 165);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&WindowEntry(record, 1, 1)) - base, 1189);
  // A situation takes 10 windows of 12 bytes, so situation 3, window 2 lies two situations and one
  // window in; the alignment is the last byte, 11, of its entry.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&WindowEntry(record, 3, 2).NameAlignment) - base,
            1189 + 2 * 120 + 12 + 11);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&WindowEntry(record, 10, 10)) - base, 2389 - 12);
}

TEST(TemplateRecordTest, DefaultsInAllEntriesAndZeroReserve) {
  TemplateRecord record;
  // Filled with a non-zero pattern first, so that a byte the clearing missed shows up.
  std::memset(&record, 0xAB, sizeof record);
  ClearTemplate(record);
  for (size_t i = 0; i < sizeof record; ++i) ASSERT_EQ(Bytes(record)[i], 0) << i;
  // Each value differs from its default, so a choice that is not reset fails below.
  LastUsedChoices last{1, 2, 3, 4, 1};
  record.MaxUsers = 2;
  ApplyLayoutDefaults(record, last);
  const uint8_t expected[12] = {1, 1, 1, 1, 15, 0, 1, 1, 1, 15, 0, 2};
  for (int s = 1; s <= kSituations; ++s)
    for (int w = 1; w <= kMaxUsers; ++w)
      EXPECT_EQ(std::memcmp(&WindowEntry(record, s, w), expected, 12), 0) << s << "/" << w;
  // The reserve spans bytes 165 to 1188; the defaults must leave it as the clearing did.
  for (int i = 165; i < 1189; ++i) ASSERT_EQ(Bytes(record)[i], 0) << i;
  EXPECT_EQ(last.NameForeground, 15);
  EXPECT_EQ(last.NameBackground, 0);
  EXPECT_EQ(last.TextForeground, 15);
  EXPECT_EQ(last.TextBackground, 0);
  EXPECT_EQ(last.NameAlignment, 2);
}

TEST(TemplateRecordTest, ShorterTextLeavesTheOldBytesBehind) {
  TextField field{};
  StoreText(field, " abcdefghi");
  EXPECT_EQ(field[0], 10);
  StoreText(field, "xy");
  EXPECT_EQ(FieldText(field), "xy");
  // The first text begins with a space, which puts 'b' in byte 3; "xy" overwrites just the length
  // and bytes 1 and 2.
  EXPECT_EQ(field[3], 'b');
  StoreText(field, std::string(100, 'z'));
  EXPECT_EQ(field[0], 79);
}

TEST(TemplateRecordTest, NameStartColumnOfTheThreeAlignments) {
  struct Case {
    uint8_t start, end, alignment;
    int column;
  };
  // All cases use length 24. Centred in 10-20 the difference is -14, so the name starts at 10 + 1
  // - 7 = 4; right-aligned there it starts at 20 - 24 + 1 = -3. Columns left of the field, even
  // negative ones, are returned unclamped.
  for (const Case& c : {Case{10, 40, 1, 10},
                        {10, 40, 2, 14},
                        {10, 40, 3, 17},
                        {10, 20, 2, 4},
                        {10, 20, 3, -3},
                        {10, 33, 2, 10},
                        {1, 1, 2, -10}}) {
    WindowLayout entry = kDefaultWindow;
    entry.NameStart = c.start;
    entry.NameEnd = c.end;
    entry.NameAlignment = c.alignment;
    EXPECT_EQ(NameStartColumn(entry, 24), c.column) << int(c.start) << "-" << int(c.end);
  }
}

}  // namespace
}  // namespace kb
