#include "template/template_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kb {
namespace {

namespace fs = std::filesystem;

class TemplateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("kb-template-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ClearTemplate(record);
    LastUsedChoices last;
    ApplyLayoutDefaults(record, last);
    record.MaxUsers = 4;
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string Name() const { return (folder / "TEST").string(); }
  std::vector<char> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path folder;
  TemplateRecord record;
};

TEST_F(TemplateFileTest, WritesTheRecordAsTheWholeFile) {
  ASSERT_TRUE(WriteTemplateFile(record, Name()));
  const auto bytes = Read(folder / "TEST.VLX");
  ASSERT_EQ(bytes.size(), 2389u);
  EXPECT_EQ(std::memcmp(bytes.data(), &record, 2389), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
}

ssize_t WriteHalfThenFail(int fd, const void* data, size_t size) {
  static bool second = false;
  if (second) {
    second = false;
    errno = ENOSPC;
    return -1;
  }
  second = true;
  return ::write(fd, data, size / 2);
}

int FailingFsync(int) {
  errno = EIO;
  return -1;
}

int FailingRename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

TEST_F(TemplateFileTest, AFailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
  {
    std::ofstream old(folder / "TEST.VLX", std::ios::binary);
    old << "old template";
  }
  for (const FileCalls& calls :
       {FileCalls{WriteHalfThenFail, ::fsync, ::rename}, FileCalls{::write, FailingFsync, ::rename},
        FileCalls{::write, ::fsync, FailingRename}}) {
    EXPECT_FALSE(WriteTemplateFile(record, Name(), calls));
    const auto bytes = Read(folder / "TEST.VLX");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old template");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
  }
}

TEST_F(TemplateFileTest, ADirectoryInTheWayIsAFailure) {
  fs::create_directory(folder / "TEST.VLX");
  EXPECT_FALSE(WriteTemplateFile(record, Name()));
  EXPECT_TRUE(fs::is_directory(folder / "TEST.VLX"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
  EXPECT_FALSE(WriteTemplateFile(record, (folder / "missing" / "TEST").string()));
}

}  // namespace
}  // namespace kb
