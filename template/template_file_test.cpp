/*
 * Checks the template names in their console and disk forms, and that saving writes the exact
 * record, keeps the previous file as the backup and passes the caller's options on. The saving
 * tests work on real files in a scratch folder and compare whole contents as strings.
 */
#include "template/template_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"

namespace kb {
namespace {

// A record with the layout defaults and four users.
TemplateRecord SampleRecord() {
  TemplateRecord record;
  // The defaults set nothing but the window entries; without clearing first, the other bytes would
  // be indeterminate and the comparisons with the file meaningless.
  ClearTemplate(record);
  LastUsedChoices last;
  ApplyLayoutDefaults(record, last);
  record.MaxUsers = 4;
  return record;
}

// The bytes of a record as they stand in its file.
std::string BytesOf(const TemplateRecord& record) {
  // The size is passed explicitly because the record contains zero bytes, at which a plain C
  // string would end.
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The bytes of a file as text, to compare.
std::string Read(const std::string& name) {
  const std::vector<uint8_t> bytes = ScratchFolder::Read(name);
  return {bytes.begin(), bytes.end()};
}

TEST(TemplateFileTest, TheNameIsFollowedByVlx) {
  EXPECT_EQ(TemplateFileName("DEMO"), "DEMO.VLX");
  EXPECT_EQ(TemplateFileName("SUB/GR\x81N"), "SUB/GR\x81N.VLX");
}

TEST(TemplateFileTest, TemplateAndBackupAreNamedForTheConsoleAndOnDisk) {
  ScratchFolder scratch;
  // Spelled differently from the "SUB" in the last case, to show that the disk path takes the
  // existing folder's spelling while the console name keeps the typed one.
  std::filesystem::create_directory("Sub");
  // Byte 0x81 is ü in CP437; on disk it becomes the capital Ü, which is C3 9C in UTF-8.
  const struct {
    const char* name;  // CP437
    std::string shown;
    std::string backupShown;
    std::string path;  // UTF-8, the last part in capitals, the folder as it is on disk
    std::string backupPath;
  } cases[] = {
      {"DEMO", "DEMO.VLX", "DEMO.BAK", "DEMO.VLX", "DEMO.BAK"},
      {"gr\x81n", "gr\x81n.VLX", "gr\x81n.BAK", "GR\xc3\x9cN.VLX", "GR\xc3\x9cN.BAK"},
      {"SUB/X", "SUB/X.VLX", "SUB/X.BAK", "Sub/X.VLX", "Sub/X.BAK"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TemplateFileName(c.name), c.shown) << c.name;
    EXPECT_EQ(TemplateBackupName(c.name), c.backupShown) << c.name;
    EXPECT_EQ(TemplatePath(c.name), c.path) << c.name;
    EXPECT_EQ(TemplateBackupPath(c.name), c.backupPath) << c.name;
  }
}

TEST(TemplateFileTest, TheFileIsTheWholeRecordAndThePreviousOneTheBackup) {
  ScratchFolder scratch;
  TemplateRecord record = SampleRecord();
  ASSERT_TRUE(WriteTemplateFile(record, "TEST.VLX"));
  EXPECT_EQ(Read("TEST.VLX"), BytesOf(record));
  EXPECT_EQ(Read("TEST.VLX").size(), 2389u);
  // The first save finds no earlier file, so there is nothing to back up.
  EXPECT_FALSE(std::filesystem::exists("TEST.BAK"));

  // Copied before the record changes in place, since the backup is compared with the earlier
  // state.
  const std::string first = BytesOf(record);
  record.MaxUsers = 7;
  ASSERT_TRUE(WriteTemplateFile(record, "TEST.VLX"));
  EXPECT_EQ(Read("TEST.VLX"), BytesOf(record));
  EXPECT_EQ(Read("TEST.BAK"), first);
}

TEST(TemplateFileTest, TheOptionsReachTheWriter) {
  ScratchFolder scratch;
  ScratchFolder::Write("TEST.VLX", "old template");
  SaveOptions options;
  // Makes the sync step fail, so the save has to report this very errno and leave the old file's
  // content in place.
  options.calls.fsync = [](int) {
    errno = EIO;
    return -1;
  };
  const SaveResult saved = WriteTemplateFile(SampleRecord(), "TEST.VLX", options);
  EXPECT_EQ(saved.error, EIO);
  EXPECT_EQ(Read("TEST.VLX"), "old template");
}

}  // namespace
}  // namespace kb
