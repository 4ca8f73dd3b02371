/*
 * Checks that locks exclude each other and that file identities change when they should, using
 * real files in a ScratchFolder. Two FileLock objects within one process play the contending
 * programs. The lock tests use these pairs to follow a lock through being taken, refused and given
 * up, and the identity test compares snapshots taken before and after each change to the file.
 */
#include "system/file_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "system/file_identity.h"
#include "testing/scratch_folder.h"

namespace kb {
namespace {

TEST(FileLockTest, ASecondLockOnTheSameFileIsRefusedUntilTheFirstIsGivenUp) {
  ScratchFolder folder;
  ScratchFolder::Write("A.VLX", "eins");
  FileLock first;
  FileLock second;
  EXPECT_EQ(first.Take("A.VLX"), FileLock::Result::kTaken);
  EXPECT_TRUE(first.Held());
  // Each Take opens the file anew, and on POSIX flock belongs to that open file, not to the
  // process, so the second object is refused even here.
  EXPECT_EQ(second.Take("A.VLX"), FileLock::Result::kHeldElsewhere);
  EXPECT_FALSE(second.Held());
  first.Release();
  EXPECT_EQ(second.Take("A.VLX"), FileLock::Result::kTaken);
  // With the roles swapped, this shows that the lock really moved to the second object.
  EXPECT_EQ(first.Take("A.VLX"), FileLock::Result::kHeldElsewhere);
}

TEST(FileLockTest, AMissingFileCannotBeLockedAndTheFileStaysAsItWas) {
  ScratchFolder folder;
  FileLock lock;
  EXPECT_EQ(lock.Take("FEHLT.VLX"), FileLock::Result::kUnavailable);
  // Take opens without creating, so a failed attempt must leave no empty file behind.
  EXPECT_FALSE(std::filesystem::exists("FEHLT.VLX"));
  ScratchFolder::Write("DA.VLX", "inhalt");
  const std::optional<FileIdentity> before = IdentityOf("DA.VLX");
  ASSERT_EQ(lock.Take("DA.VLX"), FileLock::Result::kTaken);
  // The comparison covers size and write time, so a lock that truncated or wrote the file would
  // show up here.
  EXPECT_EQ(IdentityOf("DA.VLX"), before);
}

TEST(FileLockTest, TakingAnotherFileGivesTheFirstUp) {
  ScratchFolder folder;
  ScratchFolder::Write("A.VLX", "a");
  ScratchFolder::Write("B.VLX", "b");
  FileLock lock;
  FileLock other;
  ASSERT_EQ(lock.Take("A.VLX"), FileLock::Result::kTaken);
  ASSERT_EQ(lock.Take("B.VLX"), FileLock::Result::kTaken);
  // Take releases the old file before it opens the new one, so A is free again while B stays
  // locked.
  EXPECT_EQ(other.Take("A.VLX"), FileLock::Result::kTaken);
  EXPECT_EQ(other.Take("B.VLX"), FileLock::Result::kHeldElsewhere);
}

TEST(FileIdentityTest, TellsAReplacedARewrittenAndAnUntouchedFileApart) {
  ScratchFolder folder;
  EXPECT_EQ(IdentityOf("A.VLX"), std::nullopt);
  ScratchFolder::Write("A.VLX", "eins");
  const std::optional<FileIdentity> first = IdentityOf("A.VLX");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, 4);
  EXPECT_EQ(IdentityOf("A.VLX"), first);

  // Another file renamed over it: the inode differs even with the same size and time.
  ScratchFolder::Write("B.TMP", "zwei");
  // "eins" and "zwei" are both 4 bytes long. The two files exist side by side until the rename, so
  // they cannot share an inode.
  std::filesystem::last_write_time("B.TMP", std::filesystem::last_write_time("A.VLX"));
  std::filesystem::rename("B.TMP", "A.VLX");
  const std::optional<FileIdentity> renamed = IdentityOf("A.VLX");
  ASSERT_TRUE(renamed.has_value());
  EXPECT_NE(renamed->inode, first->inode);
  EXPECT_NE(renamed, first);

  // Written in place with another length.
  ScratchFolder::Write("A.VLX", "dreimal");
  const std::optional<FileIdentity> rewritten = IdentityOf("A.VLX");
  ASSERT_TRUE(rewritten.has_value());
  // Writing in place keeps the inode. The length going from 4 to 7 bytes shows the change even if
  // the clock is too coarse to tell the two writes apart.
  EXPECT_EQ(rewritten->inode, renamed->inode);
  EXPECT_EQ(rewritten->size, 7);
}

}  // namespace
}  // namespace kb
