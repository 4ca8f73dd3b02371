#include "workshop/document.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/sample_records.h"
#include "workshop/edits.h"

namespace kb {
namespace {

// The opened record moved down by one cell per step, each step's record kept.
std::vector<TemplateRecord> Steps(const TemplateRecord& opened, int count) {
  std::vector<TemplateRecord> steps{opened};
  for (int i = 0; i < count; ++i) steps.push_back(MoveWindow(steps.back(), 2, 1, 1, 0));
  return steps;
}

TEST(TemplateDocumentTest, UndoAndRedoWalkTheChainOfChanges) {
  const std::vector<TemplateRecord> steps = Steps(SoundRecord(), 3);
  TemplateDocument document(steps[0]);
  EXPECT_FALSE(document.Undo());
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(document.Apply(steps[i]));
  EXPECT_TRUE(SameBytes(document.Record(), steps[3]));

  EXPECT_TRUE(document.Undo());
  EXPECT_TRUE(document.Undo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[1]));
  EXPECT_TRUE(document.Redo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[2]));
  EXPECT_TRUE(document.Redo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[3]));
  EXPECT_FALSE(document.Redo());
  EXPECT_TRUE(SameBytes(document.Record(), steps[3]));
}

TEST(TemplateDocumentTest, ANewChangeForgetsWhatWasUndone) {
  const std::vector<TemplateRecord> steps = Steps(SoundRecord(), 2);
  TemplateDocument document(steps[0]);
  document.Apply(steps[1]);
  document.Apply(steps[2]);
  document.Undo();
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
  EXPECT_FALSE(document.Undo());
  EXPECT_FALSE(document.Modified());
}

TEST(TemplateDocumentTest, ModifiedComparesWithTheSavedBytes) {
  const std::vector<TemplateRecord> steps = Steps(SoundRecord(), 2);
  TemplateDocument document(steps[0]);
  EXPECT_FALSE(document.Modified());
  document.Apply(steps[1]);
  EXPECT_TRUE(document.Modified());
  document.Undo();
  EXPECT_FALSE(document.Modified()) << "back at the opened bytes";
  document.Redo();
  document.MarkSaved();
  EXPECT_FALSE(document.Modified());
  document.Undo();
  EXPECT_TRUE(document.Modified()) << "the saved state is the later one";
  document.Redo();
  EXPECT_FALSE(document.Modified());
  // A change and its reverse by hand end on the saved bytes too.
  document.Apply(MoveWindow(steps[1], 2, 1, 1, 0));
  document.Apply(MoveWindow(document.Record(), 2, 1, -1, 0));
  EXPECT_FALSE(document.Modified());
  EXPECT_TRUE(document.Undo());
}

TEST(TemplateDocumentTest, UndoHasNoLimitWithinARun) {
  const int count = 2000;
  const TemplateRecord opened = SoundRecord();
  TemplateDocument document(opened);
  // Down and back up again, step by step: every step changes the record.
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(document.Apply(MoveWindow(document.Record(), 2, 1, i % 2 == 0 ? 1 : -1, 0)));
  int undone = 0;
  while (document.Undo()) ++undone;
  EXPECT_EQ(undone, count);
  EXPECT_TRUE(SameBytes(document.Record(), opened));
}

TEST(TemplateDocumentTest, AContinuedEditStartsModifiedAgainstTheOpenedFile) {
  const TemplateRecord opened = SoundRecord();
  const TemplateRecord continued = MoveWindow(opened, 3, 2, 4, 4);
  TemplateDocument document(opened, continued);
  EXPECT_TRUE(SameBytes(document.Record(), continued));
  EXPECT_TRUE(document.Modified());
  EXPECT_FALSE(document.Undo());
  EXPECT_EQ(document.Situations(), 3);
  document.MarkSaved();
  EXPECT_FALSE(document.Modified());
}

}  // namespace
}  // namespace kb
