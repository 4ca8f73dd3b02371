/*
 * Checks that each workshop edit gives exactly the expected window entry and leaves the bytes
 * around it alone. Most tests are tables of cases: RunCases puts the entry of a case into a
 * patterned record, calls the edit and passes both records to ExpectOnlyEntry, which compares the
 * entry field by field and the rest byte by byte. Offsets are computed by EntryOffset from plain
 * numbers, apart from the WindowEntry access that the edits use. The remaining tests cover copying
 * a situation, replacing an entry, windows that do not exist and the two rectangle functions.
 */
#include "workshop/edits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace kb {
namespace {

// A window in the middle of the table, with other entries before and after it, so that a write to
// a neighbour is noticed. The window number must not exceed the situation number, or the edits
// would return the record unchanged.
constexpr int kSituation = 7;
constexpr int kWindow = 4;

// Where the entry of situation s, window w starts in the record's bytes.
size_t EntryOffset(int s, int w) {
  // The first entry starts at byte 1189 and each situation takes ten entries, used or not.
  // Situation 7, window 4 gives 1189 + (60 + 3) * 12 = 1945. If the record's layout changes, this
  // number has to change with it.
  return 1189 + static_cast<size_t>((s - 1) * 10 + (w - 1)) * sizeof(WindowLayout);
}

std::vector<uint8_t> Bytes(const TemplateRecord& record) {
  // Copies the record's bytes into a vector, so that whole records can be compared with == and
  // read by offset.
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  return {p, p + sizeof record};
}

// A record with a different byte nearly everywhere, so that a stray write shows.
TemplateRecord PatternedRecord() {
  TemplateRecord record;
  auto* p = reinterpret_cast<uint8_t*>(&record);
  // Neighbouring bytes differ by 31, and because 31 is odd a value returns only after 256 bytes.
  // Bytes one entry (12) or one situation (120) apart therefore differ as well, so a copy from the
  // wrong entry cannot pass unnoticed. The values are no sensible coordinates.
  for (size_t i = 0; i < sizeof record; ++i) p[i] = static_cast<uint8_t>(i * 31 + 7);
  return record;
}

// A window entry from its corners and name field; the colours and alignment are fixed.
WindowLayout E(int left, int top, int right, int bottom, int nameStart, int nameEnd, int nameRow) {
  // Braces do not accept an int variable for a byte, hence the cast. Arguments go column before
  // row for the corners, in the order of the entry's bytes. The five fixed bytes are the same
  // before and after, so an edit that touches a colour or the alignment fails the comparison.
  auto b = [](int v) { return static_cast<uint8_t>(v); };
  return {b(left),      b(top),     b(right),   b(bottom), 14, 1,
          b(nameStart), b(nameEnd), b(nameRow), 15,        4,  2};
}

// The entry's bytes, for comparing and printing.
std::array<int, 12> Fields(const WindowLayout& e) {
  // Widened to int so that a failing comparison prints numbers and not characters.
  return {e.Left,      e.Top,     e.Right,   e.Bottom,         e.TextForeground, e.TextBackground,
          e.NameStart, e.NameEnd, e.NameRow, e.NameForeground, e.NameBackground, e.NameAlignment};
}

// The patterned record with the given entry as window kWindow of situation kSituation.
TemplateRecord RecordWith(const WindowLayout& entry) {
  // The pattern is the same on each call, so two records made here differ only inside this entry.
  TemplateRecord record = PatternedRecord();
  WindowEntry(record, kSituation, kWindow) = entry;
  return record;
}

// Checks that `after` holds `entry` at (s, w) and every other byte of `before`.
void ExpectOnlyEntry(const TemplateRecord& before, const TemplateRecord& after, int s, int w,
                     const WindowLayout& entry) {
  // The entry is read through WindowEntry, while the loop below skips the twelve bytes found by
  // EntryOffset. The two must mean the same place, or the loop would report the changed entry as a
  // stray write.
  EXPECT_EQ(Fields(WindowEntry(after, s, w)), Fields(entry));
  const std::vector<uint8_t> a = Bytes(before);
  const std::vector<uint8_t> b = Bytes(after);
  const size_t first = EntryOffset(s, w);
  for (size_t i = 0; i < a.size(); ++i) {
    if (i < first || i >= first + sizeof(WindowLayout)) {
      // ASSERT leaves this function at the first wrong byte, so a shifted record does not print
      // thousands of failures. The caller goes on with its next case.
      ASSERT_EQ(a[i], b[i]) << "byte " << i;
    }
  }
}

using Edit = TemplateRecord (*)(const TemplateRecord&, int, int, int, int);

// Here rows come before columns, as in the edits, while E takes left before top. The entry in
// after is the complete expected result, including the fields that stay.
struct EditCase {
  const char* what;
  WindowLayout before;
  int rows;
  int columns;
  WindowLayout after;
};

// Runs a table of cases of one edit on window kWindow of situation kSituation.
void RunCases(Edit edit, const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    // Adds the name of the case to each failure reported further down, where only the helper's own
    // lines would show otherwise.
    SCOPED_TRACE(c.what);
    const TemplateRecord before = RecordWith(c.before);
    ExpectOnlyEntry(before, edit(before, kSituation, kWindow, c.rows, c.columns), kSituation,
                    kWindow, c.after);
  }
}

// The window and its name field move as one rigid group: the part nearest to an edge limits them
// all, and rows and columns are limited separately.
TEST(WorkshopEditsTest, MoveWindowTakesTheNameFieldAlongAndStopsAtEveryEdge) {
  // Rows 5 to 8 with the name in row 9, columns 10 to 20. Far down, the bottom would allow 23 - 8
  // = 15 rows but the name row only 23 - 9 = 14, so the top ends at 19. Far right, the right edge
  // allows 80 - 20 = 60 columns, so the left edge ends at 70.
  const WindowLayout base = E(10, 5, 20, 8, 12, 18, 9);
  // A coordinate that already lies outside allows a shift of 0 in the outward direction and so
  // holds the whole group there. Right at 200 blocks any move to the right, but a move by -5 is
  // allowed and gives 195. Swapped corners obey the same limits, since each byte is checked by its
  // value and not by its name.
  RunCases(
      MoveWindow,
      {
          {"one cell down and right", base, 1, 1, E(11, 6, 21, 9, 13, 19, 10)},
          {"one cell up and left", base, -1, -1, E(9, 4, 19, 7, 11, 17, 8)},
          {"far up stops at row 1", base, -100, 0, E(10, 1, 20, 4, 12, 18, 5)},
          {"far down stops with the name row in 23", base, 100, 0, E(10, 19, 20, 22, 12, 18, 23)},
          {"far left stops at column 1", base, 0, -100, E(1, 5, 11, 8, 3, 9, 9)},
          {"far right stops at column 80", base, 0, 100, E(70, 5, 80, 8, 72, 78, 9)},
          {"an arrow at the top edge does nothing", E(10, 1, 20, 3, 12, 18, 4), -1, 0,
           E(10, 1, 20, 3, 12, 18, 4)},
          {"an arrow at the right edge does nothing", E(70, 5, 80, 8, 72, 78, 9), 0, 1,
           E(70, 5, 80, 8, 72, 78, 9)},
          {"an arrow at the bottom edge does nothing", E(10, 20, 20, 23, 12, 18, 19), 1, 0,
           E(10, 20, 20, 23, 12, 18, 19)},
          {"a name field in row 1 holds the rows, not the columns", E(10, 2, 20, 5, 12, 18, 1), -1,
           1, E(11, 2, 21, 5, 13, 19, 1)},
          {"a name field over the whole row holds the columns", E(10, 5, 20, 8, 1, 80, 9), 3, 5,
           E(10, 8, 20, 11, 1, 80, 12)},
          {"swapped corners move with their bytes in order", E(20, 8, 10, 5, 18, 12, 9), 2, 3,
           E(23, 10, 13, 7, 21, 15, 11)},
          {"swapped corners stop at the spanned rectangle's edge", E(20, 8, 10, 5, 18, 12, 9), 0,
           100, E(80, 8, 70, 5, 78, 72, 9)},
          {"column 0 goes no further left", E(0, 5, 20, 8, 12, 18, 9), 0, -1,
           E(0, 5, 20, 8, 12, 18, 9)},
          {"column 0 may come nearer", E(0, 5, 20, 8, 12, 18, 9), 0, 3, E(3, 5, 23, 8, 15, 21, 9)},
          {"column 200 goes no further right and does not wrap", E(10, 5, 200, 8, 12, 18, 9), 0,
           100, E(10, 5, 200, 8, 12, 18, 9)},
          {"column 200 may come nearer", E(10, 5, 200, 8, 12, 18, 9), 0, -5,
           E(5, 5, 195, 8, 7, 13, 9)},
          {"a cleared name row 0 does not go up", E(10, 5, 20, 8, 12, 18, 0), -1, 0,
           E(10, 5, 20, 8, 12, 18, 0)},
          {"a cleared name row 0 moves down", E(10, 5, 20, 8, 12, 18, 0), 2, 0,
           E(10, 7, 20, 10, 12, 18, 2)},
          {"row 255 goes no further down", E(10, 5, 20, 255, 12, 18, 9), 1, 0,
           E(10, 5, 20, 255, 12, 18, 9)},
          {"a row below 23 may come up", E(10, 5, 20, 30, 12, 18, 9), -2, 0,
           E(10, 3, 20, 28, 12, 18, 7)},
      });
}

TEST(WorkshopEditsTest, ResizeWindowMovesTheBottomRightCornerOnly) {
  // Shrinking by 100 stops at the opposite corner, row 5 and column 10, which leaves a window of
  // one cell.
  const WindowLayout base = E(10, 5, 20, 8, 12, 18, 9);
  // Which bytes move depends on the values: with corners 20, 8 and 10, 5, Left and Top hold the
  // right and bottom, so they become 23 and 10. A right edge of 200 may stay or shrink but not
  // grow, and -250 takes it no further than the left edge at 10. In a cleared window the corner at
  // 0 stays and only the far end moves, to row 3 and column 4.
  RunCases(ResizeWindow,
           {
               {"grows", base, 2, 3, E(10, 5, 23, 10, 12, 18, 9)},
               {"shrinks", base, -1, -4, E(10, 5, 16, 7, 12, 18, 9)},
               {"shrinks to 1x1 at the least", base, -100, -100, E(10, 5, 10, 5, 12, 18, 9)},
               {"grows to row 23 and column 80 at the most", base, 100, 100,
                E(10, 5, 80, 23, 12, 18, 9)},
               {"a 1x1 window does not shrink", E(10, 5, 10, 5, 12, 18, 9), -1, -1,
                E(10, 5, 10, 5, 12, 18, 9)},
               {"a window at the corner does not grow", E(10, 5, 80, 23, 12, 18, 9), 1, 1,
                E(10, 5, 80, 23, 12, 18, 9)},
               {"swapped corners: the bytes holding bottom and right move",
                E(20, 8, 10, 5, 12, 18, 9), 2, 3, E(23, 10, 10, 5, 12, 18, 9)},
               {"swapped corners shrink to 1x1 and keep their order", E(20, 8, 10, 5, 12, 18, 9),
                -100, -100, E(10, 5, 10, 5, 12, 18, 9)},
               {"a bottom below row 23 does not grow", E(10, 5, 20, 30, 12, 18, 9), 1, 0,
                E(10, 5, 20, 30, 12, 18, 9)},
               {"a bottom below row 23 may shrink", E(10, 5, 20, 30, 12, 18, 9), -1, 0,
                E(10, 5, 20, 29, 12, 18, 9)},
               {"a right edge of 200 shrinks to the left edge at most", E(10, 5, 200, 8, 12, 18, 9),
                0, -250, E(10, 5, 10, 8, 12, 18, 9)},
               {"a cleared window grows from its corner", E(0, 0, 0, 0, 12, 18, 9), 3, 4,
                E(0, 0, 4, 3, 12, 18, 9)},
           });
}

TEST(WorkshopEditsTest, MoveNameFieldLeavesTheWindowWhereItIs) {
  const WindowLayout base = E(10, 5, 20, 8, 12, 18, 9);
  // Only the name field's own coordinates set the limits. Its columns 12 to 18 can go 62 to the
  // right, which gives 74 to 80, and 11 to the left, which gives 1 to 7. The window does not hold
  // it, neither when the field crosses it nor when the window itself lies outside the screen.
  RunCases(MoveNameField, {
                              {"one cell down and right", base, 1, 1, E(10, 5, 20, 8, 13, 19, 10)},
                              {"far up and left stops at row 1, column 1", base, -100, -100,
                               E(10, 5, 20, 8, 1, 7, 1)},
                              {"far down and right stops at row 23, column 80", base, 100, 100,
                               E(10, 5, 20, 8, 74, 80, 23)},
                              {"may cross the window", base, -5, 0, E(10, 5, 20, 8, 12, 18, 4)},
                              {"swapped ends move with their bytes in order",
                               E(10, 5, 20, 8, 18, 12, 9), 0, 100, E(10, 5, 20, 8, 80, 74, 9)},
                              {"a field over the whole row does not move sideways",
                               E(10, 5, 20, 8, 1, 80, 9), 0, 1, E(10, 5, 20, 8, 1, 80, 9)},
                              {"a cleared name row 0 does not go up", E(10, 5, 20, 8, 12, 18, 0),
                               -1, 0, E(10, 5, 20, 8, 12, 18, 0)},
                              {"a cleared name row 0 may come down", E(10, 5, 20, 8, 12, 18, 0), 1,
                               0, E(10, 5, 20, 8, 12, 18, 1)},
                              {"a window outside the screen does not hold the field",
                               E(0, 5, 200, 40, 12, 18, 9), 1, 1, E(0, 5, 200, 40, 13, 19, 10)},
                          });
}

TEST(WorkshopEditsTest, MoveNameStartAndEndMoveOneEndAndNeverPassTheOther) {
  const WindowLayout base = E(10, 5, 20, 8, 12, 18, 9);
  // MoveNameStart takes no rows, so this wrapper drops them to fit the Edit signature. It must not
  // capture anything, because only a lambda without captures converts to a function pointer.
  const Edit start = [](const TemplateRecord& r, int s, int w, int, int columns) {
    return MoveNameStart(r, s, w, columns);
  };
  const Edit end = [](const TemplateRecord& r, int s, int w, int, int columns) {
    return MoveNameEnd(r, s, w, columns);
  };
  // The start stops at the field's other end: from 12, a move by 100 gives 18, a field of one
  // cell. With swapped ends NameEnd holds the left column, so that byte moves from 12 to 8 and
  // NameStart keeps 18.
  RunCases(start,
           {
               {"left: the field grows", base, 0, -2, E(10, 5, 20, 8, 10, 18, 9)},
               {"right: the field shrinks", base, 0, 3, E(10, 5, 20, 8, 15, 18, 9)},
               {"far left stops at column 1", base, 0, -100, E(10, 5, 20, 8, 1, 18, 9)},
               {"far right stops at the last column", base, 0, 100, E(10, 5, 20, 8, 18, 18, 9)},
               {"swapped ends: the byte holding the left moves", E(10, 5, 20, 8, 18, 12, 9), 0, -4,
                E(10, 5, 20, 8, 18, 8, 9)},
               {"column 0 goes no further left", E(10, 5, 20, 8, 0, 18, 9), 0, -1,
                E(10, 5, 20, 8, 0, 18, 9)},
           });
  // The end stops at the start on one side and at column 80 on the other. An end at 200 cannot
  // grow, but -150 brings it to 50. The last case passes 5 rows to show that the row is left
  // alone.
  RunCases(end, {
                    {"right: the field grows", base, 0, 2, E(10, 5, 20, 8, 12, 20, 9)},
                    {"left: the field shrinks", base, 0, -3, E(10, 5, 20, 8, 12, 15, 9)},
                    {"never before the start", base, 0, -100, E(10, 5, 20, 8, 12, 12, 9)},
                    {"far right stops at column 80", base, 0, 100, E(10, 5, 20, 8, 12, 80, 9)},
                    {"a one-cell field does not shrink", E(10, 5, 20, 8, 12, 12, 9), 0, -1,
                     E(10, 5, 20, 8, 12, 12, 9)},
                    {"swapped ends: the byte holding the right moves", E(10, 5, 20, 8, 18, 12, 9),
                     0, 5, E(10, 5, 20, 8, 23, 12, 9)},
                    {"column 200 goes no further right", E(10, 5, 20, 8, 12, 200, 9), 0, 1,
                     E(10, 5, 20, 8, 12, 200, 9)},
                    {"column 200 may come nearer", E(10, 5, 20, 8, 12, 200, 9), 0, -150,
                     E(10, 5, 20, 8, 12, 50, 9)},
                    {"the row stays", base, 5, 1, E(10, 5, 20, 8, 12, 19, 9)},
                });
}

TEST(WorkshopEditsTest, CopyPreviousSituationCopiesTheEarlierWindowsOnly) {
  // The smallest and the largest situation that can take a copy, and one between them.
  for (const int s : {2, 4, 10}) {
    SCOPED_TRACE(s);
    const TemplateRecord before = PatternedRecord();
    const TemplateRecord after = CopyPreviousSituation(before, s);
    const std::vector<uint8_t> a = Bytes(before);
    const std::vector<uint8_t> b = Bytes(after);
    const size_t copied = EntryOffset(s, 1);
    // The start of window s, which is where the copy must stop, since the previous situation has
    // no window s. For situation 4 the copied bytes run from 1549 up to but not including 1585.
    const size_t copiedEnd = EntryOffset(s, s);
    for (size_t i = 0; i < a.size(); ++i) {
      // Copied bytes must equal those one situation earlier, 120 bytes back. They are compared
      // with the record before the edit, and all others must equal their own old value.
      if (i >= copied && i < copiedEnd)
        ASSERT_EQ(b[i], a[i - (copied - EntryOffset(s - 1, 1))]) << "byte " << i;
      else
        ASSERT_EQ(b[i], a[i]) << "byte " << i;
    }
    // Makes sure that the copy changed something at all; the pattern gives different bytes 120
    // apart, so equal records would mean that nothing was copied.
    EXPECT_NE(a, b);
  }
}

TEST(WorkshopEditsTest, EditsOfAWindowThatDoesNotExistChangeNothing) {
  const TemplateRecord before = PatternedRecord();
  const std::vector<uint8_t> bytes = Bytes(before);
  EXPECT_EQ(Bytes(CopyPreviousSituation(before, 1)), bytes) << "situation 1 has no previous one";
  EXPECT_EQ(Bytes(CopyPreviousSituation(before, 0)), bytes);
  EXPECT_EQ(Bytes(CopyPreviousSituation(before, 11)), bytes);
  // Pairs of situation and window just outside each limit: situation 0, a window above its
  // situation number, situation 11, window 0 and window 11. The pair 3/4 has room in the table,
  // but the edits must refuse it all the same.
  const std::array<std::array<int, 2>, 5> missing = {{{0, 1}, {3, 4}, {11, 1}, {2, 0}, {10, 11}}};
  for (const auto& [s, w] : missing) {
    SCOPED_TRACE(std::to_string(s) + "/" + std::to_string(w));
    EXPECT_EQ(Bytes(MoveWindow(before, s, w, 1, 1)), bytes);
    EXPECT_EQ(Bytes(ResizeWindow(before, s, w, 1, 1)), bytes);
    EXPECT_EQ(Bytes(MoveNameField(before, s, w, 1, 1)), bytes);
    EXPECT_EQ(Bytes(MoveNameStart(before, s, w, 1)), bytes);
    EXPECT_EQ(Bytes(MoveNameEnd(before, s, w, 1)), bytes);
    // Replacing has no limits on the entry it writes, so here only the check of the window number
    // keeps the record as it was.
    EXPECT_EQ(Bytes(ReplaceWindow(before, s, w, E(1, 1, 2, 2, 1, 2, 3))), bytes);
  }
}

TEST(WorkshopEditsTest, ReplaceWindowPutsTheWholeEntryAndNothingElse) {
  const TemplateRecord before = PatternedRecord();
  const WindowLayout entry = E(3, 4, 50, 9, 5, 40, 10);
  // The first and the last entry of the table are included, where a wrong offset would write
  // outside the window bytes.
  for (const auto& [s, w] : std::array<std::array<int, 2>, 3>{{{1, 1}, {3, 2}, {10, 10}}}) {
    SCOPED_TRACE(std::to_string(s) + "/" + std::to_string(w));
    const TemplateRecord after = ReplaceWindow(before, s, w, entry);
    ExpectOnlyEntry(before, after, s, w, entry);
    // Reads the entry at the computed offset, whereas ExpectOnlyEntry reads it through
    // WindowEntry. Together they confirm that both lead to the same twelve bytes.
    EXPECT_EQ(std::memcmp(Bytes(after).data() + EntryOffset(s, w), &entry, sizeof entry), 0);
  }
}

TEST(WorkshopEditsTest, RectanglesAreInOrderWhateverOrderTheBytesHold) {
  // Rect lists top, left, bottom, right, while E begins with left, top. Both orders of the corners
  // must give rows 5 to 8 and columns 10 to 20.
  EXPECT_EQ(WindowRect(E(10, 5, 20, 8, 1, 1, 1)), (Rect{5, 10, 8, 20}));
  EXPECT_EQ(WindowRect(E(20, 8, 10, 5, 1, 1, 1)), (Rect{5, 10, 8, 20}));
  // A name field has one row, so row 9 appears as both top and bottom.
  EXPECT_EQ(NameFieldRect(E(1, 1, 1, 1, 12, 18, 9)), (Rect{9, 12, 9, 18}));
  EXPECT_EQ(NameFieldRect(E(1, 1, 1, 1, 18, 12, 9)), (Rect{9, 12, 9, 18}));
}

}  // namespace
}  // namespace kb
