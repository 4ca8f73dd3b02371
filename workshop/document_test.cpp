/*
 * Checks the undo history of TemplateDocument against whole records that the tests keep
 * themselves. Records are built with the functions of workshop/edits.h or by flipping raw bytes,
 * handed to Apply, and then compared with the document's record while Undo and Redo walk back and
 * forth. The byte range that NextUndo and NextRedo report is held against a table of edits,
 * against WindowOffset and against Differences, which finds it by brute force. Other tests cover
 * the saved state, merged steps, labels, memory use and copies. Each test makes its own document,
 * so no history passes from one to another.
 */
#include "workshop/document.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "testing/sample_records.h"
#include "workshop/edits.h"

namespace kb {
namespace {

// The opened record moved down by one cell per step, each step's record kept.
std::vector<TemplateRecord> Steps(const TemplateRecord& opened, int count) {
  // The result holds count + 1 records with the opened one at index 0, so steps[i] is the record
  // after i moves. The window and its name field need count free rows below them: MoveWindow stops
  // at row 23, and a stopped move would give two equal records in a row, which Apply does not take
  // as a step.
  std::vector<TemplateRecord> steps{opened};
  for (int i = 0; i < count; ++i) steps.push_back(MoveWindow(steps.back(), 2, 1, 1, 0));
  return steps;
}

TEST(TemplateDocumentTest, UndoAndRedoWalkTheChainOfChanges) {
  const std::vector<TemplateRecord> steps = Steps(SoundRecord(), 3);
  TemplateDocument document(steps[0]);
  // Nothing has been applied yet, so there is no step to take back and Undo says so with false.
  EXPECT_FALSE(document.Undo());
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(document.Apply(steps[i]));
  EXPECT_TRUE(SameBytes(document.Record(), steps[3]));

  // Two of the three steps are taken back, which leaves the document at steps[1] with two steps
  // waiting for Redo.
  EXPECT_TRUE(document.Undo());
  EXPECT_TRUE(document.Undo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[1]));
  EXPECT_TRUE(document.Redo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[2]));
  EXPECT_TRUE(document.Redo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[3]));
  // At the newest state Redo returns false and must leave the record alone, which the next line
  // checks.
  EXPECT_FALSE(document.Redo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[3]));
}

TEST(TemplateDocumentTest, ANewChangeForgetsWhatWasUndone) {
  const std::vector<TemplateRecord> steps = Steps(SoundRecord(), 2);
  TemplateDocument document(steps[0]);
  document.Apply(steps[1]);
  document.Apply(steps[2]);
  document.Undo();
  // Built from steps[1], where the undo arrived, so the chain becomes opened, steps[1], other. The
  // way to steps[2] has to go, because its bytes were recorded against steps[1] and not against
  // this record.
  const TemplateRecord other = ResizeWindow(document.Record(), 2, 2, 1, 0);
  EXPECT_TRUE(document.Apply(other));
  EXPECT_FALSE(document.Redo());
  EXPECT_TRUE(SameBytes(document.Record(), other));
  EXPECT_TRUE(document.Undo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[1]));
}

TEST(TemplateDocumentTest, AChangeThatChangesNothingIsNoStep) {
  const TemplateRecord opened = SoundRecord();
  TemplateDocument document(opened);
  // Window 1 of situation 2 stands in row 1: an arrow up leaves the record as it is.
  EXPECT_FALSE(document.Apply(MoveWindow(opened, 2, 1, -1, 0)));
  // The refused change must not leave an empty step behind: otherwise Undo would return true here
  // without changing a byte.
  EXPECT_FALSE(document.Undo());
  EXPECT_FALSE(document.Modified());
}

// Modified depends on the bytes and not on the position in the history, so it can turn false again
// by undoing, by redoing or by an opposite edit.
TEST(TemplateDocumentTest, ModifiedComparesWithTheSavedBytes) {
  const std::vector<TemplateRecord> steps = Steps(SoundRecord(), 2);
  TemplateDocument document(steps[0]);
  EXPECT_FALSE(document.Modified());
  document.Apply(steps[1]);
  EXPECT_TRUE(document.Modified());
  document.Undo();
  EXPECT_FALSE(document.Modified()) << "back at the opened bytes";
  document.Redo();
  // Moves the point of comparison to steps[1]. From here on the opened record counts as modified,
  // although it is where the document began.
  document.MarkSaved();
  EXPECT_FALSE(document.Modified());
  document.Undo();
  EXPECT_TRUE(document.Modified()) << "the saved state is the later one";
  document.Redo();
  EXPECT_FALSE(document.Modified());
  // A change and its reverse by hand end on the saved bytes too.
  document.Apply(MoveWindow(steps[1], 2, 1, 1, 0));
  // These two moves add two steps to the history, yet the record equals the saved one again. The
  // Undo below still succeeds, so reaching the saved bytes does not clear the history.
  document.Apply(MoveWindow(document.Record(), 2, 1, -1, 0));
  EXPECT_FALSE(document.Modified());
  EXPECT_TRUE(document.Undo());
}

TEST(TemplateDocumentTest, UndoHasNoLimitWithinARun) {
  // Has to be even: the moves alternate between down and up, so only an even number ends on the
  // opened row.
  const int count = 2000;
  const TemplateRecord opened = SoundRecord();
  TemplateDocument document(opened);
  // Down and back up again, step by step: every step changes the record.
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(document.Apply(MoveWindow(document.Record(), 2, 1, i % 2 == 0 ? 1 : -1, 0)));
  int undone = 0;
  while (document.Undo()) ++undone;
  // Equal counts show that no early step was dropped and that no change was stored twice.
  EXPECT_EQ(undone, count);
  EXPECT_TRUE(SameBytes(document.Record(), opened));
}

TEST(TemplateDocumentTest, AContinuedEditStartsModifiedAgainstTheOpenedFile) {
  const TemplateRecord opened = SoundRecord();
  const TemplateRecord continued = MoveWindow(opened, 3, 2, 4, 4);
  // The first record is what Modified compares with, the second is where editing goes on. The
  // difference between them is not a step, so Undo has nothing to take back even though the
  // document is modified.
  TemplateDocument document(opened, continued);
  EXPECT_TRUE(SameBytes(document.Record(), continued));
  EXPECT_TRUE(document.Modified());
  EXPECT_FALSE(document.Undo());
  EXPECT_EQ(document.Situations(), 3);
  document.MarkSaved();
  EXPECT_FALSE(document.Modified());
}

// The record's byte at an offset, for changing it in place.
uint8_t& ByteAt(TemplateRecord& record, size_t offset) {
  // Nothing checks the offset: it must be below sizeof(TemplateRecord). The reference points into
  // the caller's record and is valid only as long as that record is.
  return reinterpret_cast<uint8_t*>(&record)[offset];
}

// The record's byte at an offset.
uint8_t ByteAt(const TemplateRecord& record, size_t offset) {
  return reinterpret_cast<const uint8_t*>(&record)[offset];
}

// The offset of a window entry's byte: situation s, window w, the byte `field` of the entry.
size_t WindowOffset(int s, int w, size_t field) {
  // Entries lie situation by situation, kMaxUsers to a situation, and both numbers are 1-based.
  // With 12-byte entries, ten to a situation and the first at byte 1189, situation 3, window 2,
  // field 0 gives 1189 + 12 * (20 + 1) = 1441.
  return offsetof(TemplateRecord, Windows) + sizeof(WindowLayout) * (kMaxUsers * (s - 1) + w - 1) +
         field;
}

// The first and last offset at which two records differ; nothing when they are the same.
std::optional<HistoryStep> Differences(const TemplateRecord& a, const TemplateRecord& b) {
  // Serves as the plain reference for the range a document reports. Equal bytes inside the range
  // do not split it: if bytes 200, 202 and 204 differ, the result is 200 to 204, both ends
  // included.
  std::optional<HistoryStep> range;
  for (size_t i = 0; i < sizeof a; ++i) {
    if (ByteAt(a, i) == ByteAt(b, i)) continue;
    // The first difference sets the start once. The 0 for the end never stays, because the next
    // line overwrites it in the same pass.
    if (!range) range = HistoryStep{static_cast<uint16_t>(i), 0, {}};
    range->last = static_cast<uint16_t>(i);
  }
  return range;
}

// One edit of the table below: what it changes and the first and last offset it changes.
struct ByteEdit {
  const char* name;
  // Takes the record by value, so an edit may change its argument and return it without touching
  // the caller's record. It must change at least one byte, since the tests assert that Apply
  // accepts it.
  std::function<TemplateRecord(TemplateRecord)> edit;
  size_t first;
  size_t last;
};

// Flips the bytes at the given offsets.
std::function<TemplateRecord(TemplateRecord)> Flip(std::vector<size_t> offsets) {
  // Captures the offsets by value, because the parameter is gone by the time the function is
  // called. XOR with a nonzero value changes a byte whatever it held, so each listed offset is
  // certain to differ as long as it is listed once.
  return [offsets](TemplateRecord record) {
    for (size_t offset : offsets) ByteAt(record, offset) ^= 0x5A;
    return record;
  };
}

// Flips every byte of the record.
TemplateRecord FlipAll(TemplateRecord record) {
  // The complement of a byte never equals the byte, so the change reaches from offset 0 to kLast
  // without a gap.
  for (size_t i = 0; i < sizeof record; ++i) ByteAt(record, i) = ~ByteAt(record, i);
  return record;
}

const size_t kReserved = offsetof(TemplateRecord, Reserved);
const size_t kLast = sizeof(TemplateRecord) - 1;

// Edits all over the record: its ends, reserved bytes, situations above MaxUsers (2 here), runs
// just near enough and just too far apart to be kept together, and every byte at once.
const std::vector<ByteEdit>& ByteEdits() {
  // Built once, on the first call, so an index into the table names the same edit throughout a
  // test. A move by rows changes only Top, Bottom and NameRow, yet its range runs from Top to
  // NameRow, across column and colour bytes that stay the same. The window of situation 7 can be
  // moved because MoveWindow checks against ten situations and not against MaxUsers.
  static const std::vector<ByteEdit> edits = {
      {"one cell down", [](TemplateRecord r) { return MoveWindow(r, 2, 1, 1, 0); },
       WindowOffset(2, 1, offsetof(WindowLayout, Top)),
       WindowOffset(2, 1, offsetof(WindowLayout, NameRow))},
      {"the first byte", Flip({0}), 0, 0},
      {"the last byte", Flip({kLast}), kLast, kLast},
      {"both ends", Flip({0, kLast}), 0, kLast},
      {"reserved bytes", Flip({kReserved, kReserved + 500, kReserved + 1023}), kReserved,
       kReserved + 1023},
      {"a window above MaxUsers", [](TemplateRecord r) { return MoveWindow(r, 7, 5, 3, 0); },
       WindowOffset(7, 5, offsetof(WindowLayout, Top)),
       WindowOffset(7, 5, offsetof(WindowLayout, NameRow))},
      {"next to each other", Flip({100, 101}), 100, 101},
      {"one byte between", Flip({200, 202, 204}), 200, 204},
      {"two bytes between", Flip({300, 303, 306}), 300, 306},
      {"three bytes between", Flip({400, 404, 408}), 400, 408},
      {"every byte", FlipAll, 0, kLast},
  };
  return edits;
}

TEST(TemplateDocumentTest, UndoAndRedoGiveBackEveryByte) {
  std::vector<TemplateRecord> chain{SoundRecord(2)};
  // Each edit works on the result of the one before, so chain[i] is the record after edit i - 1.
  // That is why the messages below use ByteEdits()[i - 1].
  for (const ByteEdit& edit : ByteEdits()) chain.push_back(edit.edit(chain.back()));
  TemplateDocument document(chain[0]);
  for (size_t i = 1; i < chain.size(); ++i) ASSERT_TRUE(document.Apply(chain[i]));
  // Undoing step i must give chain[i - 1]. The loop ends at 1, because chain[0] is the opened
  // record and has no step leading to it.
  for (size_t i = chain.size() - 1; i > 0; --i) {
    ASSERT_TRUE(document.Undo());
    EXPECT_TRUE(SameBytes(document.Record(), chain[i - 1]))
        << "undoing " << ByteEdits()[i - 1].name;
  }
  EXPECT_FALSE(document.Undo());
  for (size_t i = 1; i < chain.size(); ++i) {
    ASSERT_TRUE(document.Redo());
    EXPECT_TRUE(SameBytes(document.Record(), chain[i])) << "redoing " << ByteEdits()[i - 1].name;
  }
  EXPECT_FALSE(document.Redo());
}

TEST(TemplateDocumentTest, TheNextStepTellsTheBytesItChanges) {
  for (const ByteEdit& edit : ByteEdits()) {
    const TemplateRecord opened = SoundRecord(2);
    // A new document for each edit, so that the step seen below is the only one there is.
    TemplateDocument document(opened);
    EXPECT_EQ(document.NextUndo(), nullptr);
    ASSERT_TRUE(document.Apply(edit.edit(opened))) << edit.name;
    ASSERT_NE(document.NextUndo(), nullptr);
    EXPECT_EQ(document.NextRedo(), nullptr);
    EXPECT_EQ(document.NextUndo()->first, edit.first) << edit.name;
    EXPECT_EQ(document.NextUndo()->last, edit.last) << edit.name;
    // The same step now waits on the redo side. Its range must not depend on the direction in
    // which it will be applied.
    document.Undo();
    EXPECT_EQ(document.NextUndo(), nullptr);
    ASSERT_NE(document.NextRedo(), nullptr);
    EXPECT_EQ(document.NextRedo()->first, edit.first) << edit.name;
    EXPECT_EQ(document.NextRedo()->last, edit.last) << edit.name;
  }
}

TEST(TemplateDocumentTest, UndoAndRedoNameTheStepsInTurn) {
  const std::vector<TemplateRecord> steps = Steps(SoundRecord(), 1);
  TemplateDocument document(steps[0]);
  document.Apply(steps[1]);
  // The copy writes windows 1 and 2 of situation 3, but the range expected below covers only
  // window 1 from Top to NameRow. This needs a sample record whose situations 2 and 3 agree in
  // these windows before the first move.
  document.Apply(CopyPreviousSituation(document.Record(), 3));
  document.Undo();
  // The copy into situation 3 is next to redo, the move in situation 2 next to undo.
  EXPECT_EQ(document.NextRedo()->first, WindowOffset(3, 1, offsetof(WindowLayout, Top)));
  EXPECT_EQ(document.NextRedo()->last, WindowOffset(3, 1, offsetof(WindowLayout, NameRow)));
  EXPECT_EQ(document.NextUndo()->first, WindowOffset(2, 1, offsetof(WindowLayout, Top)));
  // One column wider changes the Right byte alone, so the new step starts exactly there.
  document.Apply(ResizeWindow(document.Record(), 2, 2, 0, 1));
  EXPECT_EQ(document.NextRedo(), nullptr) << "the copy is forgotten";
  EXPECT_EQ(document.NextUndo()->first, WindowOffset(2, 2, offsetof(WindowLayout, Right)));
}

TEST(TemplateDocumentTest, AMergedChangeJoinsTheNewestStepAndKeepsItsBytesBefore) {
  const std::vector<TemplateRecord> steps = Steps(SoundRecord(), 3);
  const StepInfo moved{"Fenster # verschoben", 2, 1};
  // The third argument of Apply asks for a merge into the newest step. The first change goes
  // without it and opens the step that the next two join.
  TemplateDocument document(steps[0]);
  ASSERT_TRUE(document.Apply(steps[1], moved));
  ASSERT_TRUE(document.Apply(steps[2], moved, true));
  ASSERT_TRUE(document.Apply(steps[3], moved, true));
  EXPECT_STREQ(document.NextUndo()->info.label, "Fenster # verschoben");
  EXPECT_EQ(document.NextUndo()->info.situation, 2);
  EXPECT_EQ(document.NextUndo()->info.window, 1);
  // The merged step leads straight from steps[0] to steps[3], so its range is still that of a move
  // by rows.
  EXPECT_EQ(document.NextUndo()->first, WindowOffset(2, 1, offsetof(WindowLayout, Top)));
  ASSERT_TRUE(document.Undo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[0]));
  EXPECT_FALSE(document.Undo()) << "three changes, one step";
  ASSERT_TRUE(document.Redo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[3]));
  EXPECT_FALSE(document.Redo());
  // Merged back to the bytes the step started from: no step is left.
  ASSERT_TRUE(document.Apply(steps[0], moved, true));
  EXPECT_TRUE(SameBytes(document.Record(), steps[0]));
  EXPECT_EQ(document.NextUndo(), nullptr);
  EXPECT_EQ(document.UndoSteps(), 0u);
  // Merged while a step waits to be redone: that step is forgotten, the one before joined.
  ASSERT_TRUE(document.Apply(steps[1], moved));
  ASSERT_TRUE(document.Apply(steps[2], moved));
  ASSERT_TRUE(document.Undo());
  // The step to steps[2] is undone, so the newest done step is the one from steps[0] to steps[1].
  // The merge turns it into a step from steps[0] to steps[3], and a single Undo goes back all the
  // way.
  ASSERT_TRUE(document.Apply(steps[3], moved, true));
  EXPECT_EQ(document.NextRedo(), nullptr);
  ASSERT_TRUE(document.Undo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[0]));
  // The record already equals steps[0], so the call is refused before it touches the history: the
  // step waiting for Redo is still there on the next line.
  EXPECT_FALSE(document.Apply(steps[0], moved, true)) << "no change, nothing merged";
  EXPECT_EQ(document.NextRedo()->last, WindowOffset(2, 1, offsetof(WindowLayout, NameRow)));
}

TEST(TemplateDocumentTest, AStepWithoutALabelIsToldByItsBytes) {
  const struct {
    const char* what;
    size_t first;
    size_t last;
    const char* label;
    int situation;
    int window;
  } cases[] = {
      {"the description", 0, 5, "Allgemeine Einstellungen geändert", 0, 0},
      {"the last byte before the windows", 1188, 1188, "Allgemeine Einstellungen geändert", 0, 0},
      {"settings and a window", 10, WindowOffset(1, 1, 0), "Template geändert", 0, 0},
      {"the first window", WindowOffset(1, 1, 0), WindowOffset(1, 1, 11), "Fenster # geändert", 1,
       1},
      {"window 5 of situation 7", WindowOffset(7, 5, 1), WindowOffset(7, 5, 8),
       "Fenster # geändert", 7, 5},
      {"the last window", WindowOffset(10, 10, 11), 2388, "Fenster # geändert", 10, 10},
      {"two windows", WindowOffset(3, 1, 11), WindowOffset(3, 2, 0),
       "Fenster der Situation geändert", 3, 0},
      {"two situations", WindowOffset(3, 3, 0), WindowOffset(4, 1, 0),
       "Fenster mehrerer Situationen geändert", 3, 0},
  };
  for (const auto& c : cases) {
    // The place follows from the two end offsets alone. Byte 1188 is the last one before the
    // windows, and 1189 starts window 1 of situation 1. Offsets 1440 and 1441 are neighbours but
    // belong to windows 1 and 2 of situation 3, so no single window is named and window is 0.
    // Across several situations the first one is reported.
    const StepInfo info = PlaceOfBytes(c.first, c.last);
    EXPECT_STREQ(info.label, c.label) << c.what;
    EXPECT_EQ(info.situation, c.situation) << c.what;
    EXPECT_EQ(info.window, c.window) << c.what;
  }
  TemplateDocument document(SoundRecord());
  // Applied without a StepInfo, so the document has to work out the place from the bytes that
  // changed.
  ASSERT_TRUE(document.Apply(MoveWindow(SoundRecord(), 3, 2, 1, 0)));
  EXPECT_EQ(document.NextUndo()->info.situation, 3);
  EXPECT_EQ(document.NextUndo()->info.window, 2);
}

// Changes a few runs of random bytes at random places, now and then none at all.
TemplateRecord RandomChange(TemplateRecord record, std::mt19937& random) {
  // From 0 to 5 runs of 1 to 130 bytes. The start is at most the record size minus the length, so
  // a run can end on the last byte but never beyond it. The written values are only 0 to 3, so
  // many writes meet an equal byte once earlier runs have been there, which breaks the changes
  // into pieces with gaps.
  const int runs = static_cast<int>(random() % 6);
  for (int run = 0; run < runs; ++run) {
    const size_t length = 1 + random() % 130;
    const size_t start = random() % (sizeof record - length + 1);
    for (size_t i = start; i < start + length; ++i)
      ByteAt(record, i) = static_cast<uint8_t>(random() % 4);
  }
  return record;
}

TEST(TemplateDocumentTest, AnyMixOfStepsMatchesKeepingEveryRecord) {
  // The fixed seed gives the same sequence on every run, so a turn number in a failure message can
  // be reproduced.
  std::mt19937 random(16);
  // The history kept as whole records: the states in order and how many of them are done.
  std::vector<TemplateRecord> states{SoundRecord(4)};
  size_t done = 0;
  // Kept as a copy and not as an index, because the saved state may be among the undone ones that
  // a later change drops.
  TemplateRecord saved = states[0];
  TemplateDocument document(states[0]);
  for (int turn = 0; turn < 3000; ++turn) {
    // Out of ten values, five try a change, two undo, two redo and one saves.
    const unsigned what = random() % 10;
    if (what < 5) {
      const TemplateRecord changed = RandomChange(document.Record(), random);
      const bool change = !SameBytes(changed, states[done]);
      ASSERT_EQ(document.Apply(changed), change);
      if (change) {
        // Drops the undone states before adding the new one, as Apply must do. With 5 states and
        // done at 2, states 3 and 4 go and the new record becomes state 3. A change without effect
        // skips this and keeps the redo side.
        states.resize(done + 1);
        states.push_back(changed);
        ++done;
      }
    } else if (what < 7) {
      ASSERT_EQ(document.Undo(), done > 0);
      if (done > 0) --done;
    } else if (what < 9) {
      ASSERT_EQ(document.Redo(), done + 1 < states.size());
      if (done + 1 < states.size()) ++done;
    } else {
      document.MarkSaved();
      saved = states[done];
    }
    ASSERT_TRUE(SameBytes(document.Record(), states[done])) << "turn " << turn;
    ASSERT_EQ(document.Modified(), !SameBytes(states[done], saved)) << "turn " << turn;
    const HistoryStep* undo = document.NextUndo();
    ASSERT_EQ(undo != nullptr, done > 0);
    if (undo != nullptr) {
      // The range has to be exact at both ends, also when the random runs overlap or partly
      // rewrite the same values.
      const std::optional<HistoryStep> range = Differences(states[done - 1], states[done]);
      ASSERT_EQ(undo->first, range->first);
      ASSERT_EQ(undo->last, range->last);
    }
  }
}

TEST(TemplateDocumentTest, AStepKeepsOnlyTheBytesItChanged) {
  const int count = 10000;
  TemplateDocument document(SoundRecord());
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(document.Apply(MoveWindow(document.Record(), 2, 1, i % 2 == 0 ? 1 : -1, 0)));
  // Read while all 10000 steps are done. The limit of 64 bytes a step allows 640000 bytes in all,
  // bookkeeping included.
  const size_t edited = document.HistoryBytes();
  EXPECT_LT(edited, count * 64u) << "a one-cell move changes 3 bytes, not a record";
  for (int i = 0; i < count / 2; ++i) ASSERT_TRUE(document.Undo());
  EXPECT_EQ(document.HistoryBytes(), edited) << "undone steps cost nothing more";
  // Half of the steps are undone at this point, and this change drops them. What stays is the
  // other half and one new step, with 64 KiB allowed on top.
  ASSERT_TRUE(document.Apply(ResizeWindow(document.Record(), 2, 1, 0, 1)));
  EXPECT_LT(document.HistoryBytes(), edited / 2 + 64 * 1024) << "a change lets undone steps go";
  while (document.Undo()) {
  }
  // Every earlier step is undone now, so this change leaves a history of one step, which the two
  // Undo calls below confirm.
  ASSERT_TRUE(document.Apply(ResizeWindow(document.Record(), 2, 1, 0, 1)));
  EXPECT_LT(document.HistoryBytes(), edited / 4) << "all undone steps go";
  EXPECT_TRUE(document.Undo());
  EXPECT_FALSE(document.Undo());
}

TEST(TemplateDocumentTest, ACopiedDocumentKeepsItsOwnHistory) {
  const std::vector<TemplateRecord> steps = Steps(SoundRecord(), 2);
  TemplateDocument document(steps[0]);
  document.Apply(steps[1]);
  document.Apply(steps[2]);
  // Taken with two steps in the history, so both documents begin with the same past. What follows
  // changes the copy first and then checks that the original can still go its own way back.
  TemplateDocument copy = document;
  EXPECT_TRUE(copy.Undo());
  EXPECT_TRUE(copy.Undo());
  EXPECT_TRUE(SameBytes(copy.Record(), steps[0]));
  // Drops the undone steps of the copy. If the two shared their history, the original would lose
  // its way back to steps[1].
  EXPECT_TRUE(copy.Apply(ResizeWindow(copy.Record(), 2, 1, 1, 1)));
  EXPECT_TRUE(SameBytes(document.Record(), steps[2]));
  EXPECT_TRUE(document.Undo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[1]));
  EXPECT_TRUE(copy.Undo());
  EXPECT_TRUE(SameBytes(copy.Record(), steps[0]));
}

}  // namespace
}  // namespace kb
