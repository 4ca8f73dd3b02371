/*
 * Runs saves through WriteFileReplacing in a fresh folder under the system's temporary one, then
 * checks what lies there: contents, permission bits and the sorted list of names, which betrays a
 * temporary left behind. The fixture makes the folder, writes the old files and holds the new
 * content. Failures are forced through the functions in SaveOptions::calls, by taking permissions
 * away, or by a size limit set in a forked child. Tests that need symbolic links, owners,
 * permission bits or process limits are built only outside Windows. BackupPath is checked last,
 * without files.
 */
#include "system/replace_file.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "base/system_error.h"
#include "system/file_handle.h"
#include "system/file_lock.h"
#include "system/file_size_limit.h"
#include "testing/file_permissions.h"
#ifndef _WIN32
#include "testing/unusual_files.h"
#endif

namespace kb {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int made = 0;
    // create_directory returns false for a folder that is already there, perhaps from an earlier
    // run with the same process id; the loop then tries the next number.
    do {
      folder = fs::temp_directory_path() /
               ("kb-template-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    } while (!fs::create_directory(folder));
  }
  void TearDown() override {
    // Some tests take the write permission from the folder. It must be back before remove_all can
    // delete the entries, also when a failed assertion left the test early.
    fs::permissions(folder, fs::perms::owner_all);
    fs::remove_all(folder);
  }
  std::string Path(const std::string& name = "TEST.VLX") const { return (folder / name).string(); }
  // A file that cannot be opened reads as empty, so a missing file shows up as a mismatch with the
  // expected text.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The stream is a temporary object: it closes at the end of the statement, so the bytes are in
  // the file before the next step looks.
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The names in a folder, sorted.
  static std::vector<std::string> Names(const fs::path& where) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(where))
      names.push_back(entry.path().filename().string());
    // A directory iterator gives the names in no set order.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Replaces the file at path with the new bytes.
  SaveResult Save(const std::string& path, const SaveOptions& options = {}) const {
    return WriteFileReplacing(path, content.data(), content.size(), options);
  }
  // An old template and an older backup beside it.
  void WriteOldFiles() {
    Write(Path(), "old template");
    Write(Path("TEST.BAK"), "older backup");
  }
  // The list of names matters as much as the contents: it fails on any leftover temporary.
  void ExpectOldFilesUntouched() {
    EXPECT_EQ(Read(Path()), "old template");
    EXPECT_EQ(Read(Path("TEST.BAK")), "older backup");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"TEST.BAK", "TEST.VLX"}));
  }
  fs::path folder;
  // What a save writes: a record's size of bytes and more.
  std::string content = std::string(2389, '\x01') + "end";
};

#ifndef _WIN32  // permission bits, owners and the umask are POSIX's
// Sets the umask for the life of the object.
class UmaskSet {
 public:
  explicit UmaskSet(mode_t mask) : previous_(::umask(mask)) {}
  // The umask belongs to the whole process, so later tests would inherit a changed one.
  ~UmaskSet() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// The mask drops the file type and keeps the permission bits with set-id and sticky: 0100640
// becomes 0640.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST_F(ReplaceFileTest, ANewFileIsTheWholeContentWithTheUsualPermissions) {
  // The expected modes are 0666 & ~022 = 0644 and 0666 & ~077 = 0600.
  for (mode_t mask : {mode_t{022}, mode_t{077}}) {
    const UmaskSet umask(mask);
    // Without this the second round would replace the first round's file, keep its mode and make a
    // backup.
    fs::remove(Path());
    const SaveResult saved = Save(Path());
    ASSERT_TRUE(saved) << saved.operation;
    EXPECT_EQ(Read(Path()), content);
    EXPECT_EQ(ModeOf(Path()), 0666 & ~mask);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"TEST.VLX"}));  // no backup of nothing
  }
}
#endif

TEST_F(ReplaceFileTest, ReplacingKeepsThePreviousFileAsBackupAndItsPermissions) {
  WriteOldFiles();
#ifndef _WIN32
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Giving a file to an arbitrary group takes root, so the group is checked only then.
  const bool mayChangeGroup = ::geteuid() == 0;
  if (mayChangeGroup) {
    ASSERT_EQ(::chown(Path().c_str(), 0, 4321), 0);
  }
#endif
  ASSERT_TRUE(Save(Path()));
  EXPECT_EQ(Read(Path()), content);
  EXPECT_EQ(Read(Path("TEST.BAK")), "old template");
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"TEST.BAK", "TEST.VLX"}));
#ifndef _WIN32
  EXPECT_EQ(ModeOf(Path()), 0640u);
  struct stat status {};
  ASSERT_EQ(::stat(Path().c_str(), &status), 0);
  if (mayChangeGroup) {
    EXPECT_EQ(status.st_gid, 4321u);
  }
#endif

  // A second save keeps the first content as the backup; no backup when told so.
  const std::string first = content;
  // A changed first byte tells this save's content from the one before.
  content[0] = 7;
  ASSERT_TRUE(Save(Path()));
  EXPECT_EQ(Read(Path("TEST.BAK")), first);
  SaveOptions noBackup;
  noBackup.keepBackup = false;
  content[0] = 9;
  ASSERT_TRUE(Save(Path(), noBackup));
  EXPECT_EQ(Read(Path()), content);
  // The backup still holds the first content, not the second: without keepBackup an existing
  // backup is neither renewed nor removed.
  EXPECT_EQ(Read(Path("TEST.BAK")), first);
}

// Writes half of what it is given, then fails as on a full disk. With 2392 bytes of content, 1196
// land in the temporary before the call for the rest fails. The flag is back at its start after
// two calls, ready for another save.
std::ptrdiff_t WriteHalfThenFail(int fd, const void* data, size_t size) {
  static bool second = false;
  if (second) {
    second = false;
    errno = ENOSPC;
    return -1;
  }
  second = true;
  return WriteSome(fd, data, size / 2);
}

// Writes the first buffer whole, then fails as on a full disk: the copy of the old file fails.
std::ptrdiff_t WriteOnceThenFail(int fd, const void* data, size_t size) {
  static int writes = 0;
  // Odd calls write and even calls fail. In a save the first call takes the new content and the
  // second the copy of the old file, so the failure comes with the temporary already complete.
  if (++writes % 2 == 1) return WriteSome(fd, data, size);
  errno = ENOSPC;
  return -1;
}

TEST_F(ReplaceFileTest, AFailedStepKeepsTheOldFilesAndLeavesNoTemporary) {
  struct Case {
    const char* what;
    FileCalls calls;
    int error;
  };
  const auto fail = [](int error) {
    // Taking any arguments lets one lambda stand in for fsync, with its descriptor, and for rename
    // and link, with their two paths.
    return [error](auto...) {
      errno = error;
      return -1;
    };
  };
  // The same EXDEV means different things by step: from rename it ends the save, from link it
  // makes KeepBackup copy instead. So the last case must report the copy's ENOSPC, not the link's
  // error, while EIO from link is no reason to copy and is reported itself.
  const std::vector<Case> cases = {
      {"full disk", {.write = WriteHalfThenFail}, ENOSPC},
      {"sync", {.fsync = fail(EIO)}, EIO},
      {"rename", {.rename = fail(EXDEV)}, EXDEV},
      {"link", {.link = fail(EIO)}, EIO},
      {"link, then the copy's write", {.write = WriteOnceThenFail, .link = fail(EXDEV)}, ENOSPC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are written anew, so that a case does not build on what the previous one left.
    WriteOldFiles();
    SaveOptions options;
    options.calls = c.calls;
    const SaveResult saved = Save(Path(), options);
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.error, c.error);
    EXPECT_FALSE(saved.operation.empty());
    ExpectOldFilesUntouched();
  }
}

TEST_F(ReplaceFileTest, WithoutHardLinksTheBackupIsACopy) {
  WriteOldFiles();
#ifndef _WIN32
  // A hard link would share the old file's mode by itself; a copy has it only because CopyFile
  // gives it, which the check for 0604 below shows.
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
#endif
  SaveOptions options;
  options.calls.link = [](const char*, const char*) {
    errno = EXDEV;  // the real target lies on another file system
    return -1;
  };
  ASSERT_TRUE(Save(Path(), options));
  EXPECT_EQ(Read(Path()), content);
  EXPECT_EQ(Read(Path("TEST.BAK")), "old template");
#ifndef _WIN32
  EXPECT_EQ(ModeOf(Path("TEST.BAK")), 0604u);
#endif
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"TEST.BAK", "TEST.VLX"}));
}

TEST_F(ReplaceFileTest, WhatIsNoFileToReplaceIsAFailureThatTouchesNothing) {
  // The target is checked before the backup is touched or a temporary made, so the folder and the
  // older backup must both survive.
  fs::create_directory(Path());
  Write(Path("TEST.BAK"), "older backup");
  SaveResult saved = Save(Path());
  EXPECT_EQ(saved.error, EISDIR);
  EXPECT_NE(saved.operation.find(Path()), std::string::npos) << saved.operation;
  EXPECT_TRUE(fs::is_directory(Path()));
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"TEST.BAK", "TEST.VLX"}));
  EXPECT_EQ(Read(Path("TEST.BAK")), "older backup");
  EXPECT_EQ(Save(Path("missing/TEST.VLX")).error, ENOENT);
}

#ifndef _WIN32  // symbolic links, devices, FIFOs, sockets and permission bits are POSIX's
TEST_F(ReplaceFileTest, ALinkLoopIsAFailure) {
  // The link names itself, so following it never reaches a file.
  fs::create_symlink("LOOP.VLX", Path("LOOP.VLX"));
  EXPECT_EQ(Save(Path("LOOP.VLX")).error, ELOOP);
}

TEST_F(ReplaceFileTest, ALinkIsFollowedAndStays) {
  // TEST.VLX -> sub/HOP.VLX -> ../real/REAL.VLX, relative at each step.
  fs::create_directories(folder / "sub");
  fs::create_directories(folder / "real");
  Write(folder / "real" / "REAL.VLX", "old template");
  // A relative link is read from the folder it lies in: from sub, ../real is the folder real. Read
  // from the test's folder it would lead outside.
  fs::create_symlink("../real/REAL.VLX", folder / "sub" / "HOP.VLX");
  fs::create_symlink("sub/HOP.VLX", Path());
  ASSERT_TRUE(Save(Path()));
  EXPECT_EQ(fs::read_symlink(Path()), "sub/HOP.VLX");
  EXPECT_EQ(fs::read_symlink(folder / "sub" / "HOP.VLX"), "../real/REAL.VLX");
  EXPECT_EQ(Read(folder / "real" / "REAL.VLX"), content);
  EXPECT_EQ(Read(Path("TEST.BAK")), "old template");  // beside the name the user gave
  EXPECT_FALSE(fs::is_symlink(Path("TEST.BAK")));
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"TEST.BAK", "TEST.VLX", "real", "sub"}));
  // The temporary was made here, beside the real file, and must be gone; the backup went
  // elsewhere.
  EXPECT_EQ(Names(folder / "real"), (std::vector<std::string>{"REAL.VLX"}));

  // A link to a file not there yet: the file is made where it points.
  fs::create_symlink("real/NEW.VLX", Path("NEW.VLX"));
  ASSERT_TRUE(Save(Path("NEW.VLX")));
  EXPECT_TRUE(fs::is_symlink(Path("NEW.VLX")));
  EXPECT_EQ(Read(folder / "real" / "NEW.VLX"), content);
  // The link was there but the file behind it was not, so there was nothing to back up.
  EXPECT_FALSE(fs::exists(Path("NEW.BAK")));
}

// Where a file that is no regular file stands in a save's way.
enum class Place { kTemplate, kBehindLink, kBackup, kName };

// Tries each kind of unusual file in each place. The save must fail, name the obstacle and leave
// it and its neighbours as they were.
TEST_F(ReplaceFileTest, OnlyRegularFilesAreReplacedOrKeptAsBackup) {
  const std::vector<Place> places = {Place::kTemplate, Place::kBehindLink, Place::kBackup,
                                     Place::kName};
  // Indexed by the value of Place, so the order must be that of the enumerators.
  const char* placeNames[] = {"TEST.VLX", "behind the link TEST.VLX", "TEST.BAK",
                              "the name with replaceName"};
  for (const test::Kind kind : test::KindsToMake()) {
    for (const Place place : places) {
      SCOPED_TRACE(std::string(test::KindName(kind)) + " at " +
                   placeNames[static_cast<int>(place)]);
      fs::remove_all(folder);
      fs::create_directory(folder);
      // The path where the unusual file stands, which the failure must name. Behind a link that is
      // THING, not the name the save was given.
      std::string made = Path();
      std::vector<std::string> names = {"TEST.BAK", "TEST.VLX"};
      SaveOptions options;
      switch (place) {
        case Place::kTemplate:
          Write(Path("TEST.BAK"), "older backup");
          break;
        case Place::kBehindLink:
          made = Path("THING");
          fs::create_symlink("THING", Path());
          Write(Path("TEST.BAK"), "older backup");
          names = {"TEST.BAK", "TEST.VLX", "THING"};
          break;
        case Place::kBackup:
          made = Path("TEST.BAK");
          // The target has to be a regular file here, or the save would fail on it before looking
          // at the backup's place.
          Write(Path(), "old template");
          break;
        case Place::kName:
          // replaceName makes the save take a link itself, yet anything else that is no regular
          // file is still refused.
          options.replaceName = true;
          Write(Path("TEST.BAK"), "older backup");
          break;
      }
      ASSERT_TRUE(test::Make(kind, made)) << std::strerror(errno);
      const SaveResult saved = Save(Path(), options);
      // A folder has an errno of its own; the other kinds share kNotRegularFile.
      EXPECT_EQ(saved.error, kind == test::Kind::kFolder ? EISDIR : kNotRegularFile)
          << saved.operation << ": " << std::strerror(saved.error);
      EXPECT_NE(saved.operation.find(made), std::string::npos) << saved.operation;
      EXPECT_TRUE(test::StillThe(kind, made));
      EXPECT_EQ(Names(folder), names);
      if (place == Place::kBackup) {
        EXPECT_EQ(Read(Path()), "old template");
      } else {
        EXPECT_EQ(Read(Path("TEST.BAK")), "older backup");
      }
      if (place == Place::kBehindLink) {
        EXPECT_EQ(fs::read_symlink(Path()), "THING");
      }
    }
  }
  // The escapes are the two UTF-8 bytes of the umlaut. The h after them is no hex digit, so it
  // ends the second escape.
  EXPECT_EQ(DescribeSystemError("Ersetzen von TEST.VLX", kNotRegularFile),
            "Ersetzen von TEST.VLX: ist keine gew\xc3\xb6hnliche Datei");
}

TEST_F(ReplaceFileTest, ReplacingTheNameReplacesALinkThereAndLeavesItsTargetBe) {
  Write(Path("OTHER"), "other file");
  fs::create_symlink("OTHER", Path("TEST.SAV"));
  SaveOptions options;
  options.replaceName = true;
  options.keepBackup = false;
  ASSERT_TRUE(Save(Path("TEST.SAV"), options));
  EXPECT_FALSE(fs::is_symlink(Path("TEST.SAV")));
  EXPECT_TRUE(fs::is_regular_file(Path("TEST.SAV")));
  EXPECT_EQ(Read(Path("TEST.SAV")), content);
  EXPECT_EQ(Read(Path("OTHER")), "other file");
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"OTHER", "TEST.SAV"}));

  // Kept as a backup, a link there would be nothing of the user's: none is made.
  fs::remove(Path("TEST.SAV"));
  fs::create_symlink("OTHER", Path("TEST.SAV"));
  // For a link, WriteFileReplacing takes the save as not replacing a file, so keepBackup has no
  // effect and no TEST.BAK may appear in the list.
  options.keepBackup = true;
  ASSERT_TRUE(Save(Path("TEST.SAV"), options));
  EXPECT_EQ(Read(Path("OTHER")), "other file");
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"OTHER", "TEST.SAV"}));
}

TEST_F(ReplaceFileTest, ReplacingTheNameTakesAReadOnlyFileInAWritableFolder) {
  WriteOldFiles();
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read);
  SaveOptions options;
  options.replaceName = true;
  {
    const test::FilePermissionsObeyed obeyed;
    // The skip leaves the test, so the second block below needs no such check.
    if (!obeyed.Obeyed()) GTEST_SKIP() << "root writes files without permission";
    ASSERT_EQ(Save(Path()).error, EACCES);  // without replaceName it is not replaced
    ASSERT_TRUE(Save(Path(), options));
  }
  EXPECT_EQ(Read(Path()), content);
  // The new file is read-only too, though it was just written: it gets its mode while already
  // open, and the open descriptor stays writable.
  EXPECT_EQ(ModeOf(Path()), 0440u);
  EXPECT_EQ(Read(Path("TEST.BAK")), "old template");

  // The folder can still be listed and entered, but no file can be created or renamed in it.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  {
    const test::FilePermissionsObeyed obeyed;
    EXPECT_EQ(Save(Path(), options).error, EACCES);  // the folder is what counts
  }
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(Read(Path()), content);
}

TEST_F(ReplaceFileTest, AFileOrFolderTheUserMayNotWriteIsNotReplaced) {
  WriteOldFiles();
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read);
  {
    const test::FilePermissionsObeyed obeyed;
    if (!obeyed.Obeyed()) GTEST_SKIP() << "root writes files without permission";
    const SaveResult saved = Save(Path());
    EXPECT_EQ(saved.error, EACCES);
    EXPECT_NE(saved.operation.find(Path()), std::string::npos) << saved.operation;
  }
  ExpectOldFilesUntouched();
  EXPECT_EQ(ModeOf(Path()), 0440u);

  // Now the file may be written and only the folder stands in the way.
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  {
    const test::FilePermissionsObeyed obeyed;
    EXPECT_EQ(Save(Path()).error, EACCES);
  }
  fs::permissions(folder, fs::perms::owner_all);
  ExpectOldFilesUntouched();
}
#endif

TEST_F(ReplaceFileTest, TheLastChanceComesWithTheRecordWrittenAndMayCallTheSaveOff) {
  WriteOldFiles();
  // A type of the test's own, so that no other exception can satisfy EXPECT_THROW.
  struct CalledOff {};
  int calls = 0;
  SaveOptions options;
  options.lastChance = [&] {
    ++calls;
    // The new content stands whole in a temporary beside the old, untouched files.
    const std::vector<std::string> names = Names(folder);
    // A failed ASSERT returns from the lambda before the throw, and EXPECT_THROW then fails as
    // well. The names are sorted, so the temporary, which extends TEST.VLX, is the third.
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[2].rfind("TEST.VLX.tmp", 0), 0u);
    EXPECT_EQ(Read(folder / names[2]), content);
    EXPECT_EQ(Read(Path()), "old template");
    EXPECT_EQ(Read(Path("TEST.BAK")), "older backup");
    throw CalledOff{};
  };
  // The exception passes through WriteFileReplacing, whose RemovedUnlessKept deletes the temporary
  // on the way out.
  EXPECT_THROW(Save(Path(), options), CalledOff);
  EXPECT_EQ(calls, 1);
  ExpectOldFilesUntouched();
}

TEST_F(ReplaceFileTest, ASuccessfulSaveRemovesTheTemporariesOfAKilledRunOnly) {
  WriteOldFiles();
  // Both AbC123 files of this target go: nobody holds a lock on the target's temporary, and the
  // backup's follows its partner. TEST.BAK.tmpZz9Zz9 goes because it has no partner. Both Live01
  // files stay, the backup's only because its partner is locked. The rest are not this target's
  // temporaries: suffixes of five and seven characters, one with a hyphen, and one under another
  // name.
  for (const char* name : {"TEST.VLX.tmpAbC123", "TEST.BAK.tmpAbC123", "TEST.BAK.tmpZz9Zz9",
                           "TEST.VLX.tmpLive01", "TEST.BAK.tmpLive01", "TEST.VLX.tmp12345",
                           "TEST.VLX.tmp1234567", "TEST.VLX.tmp12-456", "OTHER.VLX.tmpAbC123"})
    Write(Path(name), "left");
  // A live run holds its temporary locked.
  FileLock live;
  // The lock is held by the very process that saves, so the test can pass only if locks belong to
  // the open file and not to the process.
  ASSERT_EQ(live.Take(Path("TEST.VLX.tmpLive01")), FileLock::Result::kTaken);
  ASSERT_TRUE(Save(Path()));
  EXPECT_EQ(Names(folder),
            (std::vector<std::string>{"OTHER.VLX.tmpAbC123", "TEST.BAK", "TEST.BAK.tmpLive01",
                                      "TEST.VLX", "TEST.VLX.tmp12-456", "TEST.VLX.tmp12345",
                                      "TEST.VLX.tmp1234567", "TEST.VLX.tmpLive01"}));
}

#ifndef _WIN32  // Windows has no file-size limit of a process
TEST_F(ReplaceFileTest, AFileSizeLimitIsAnOrdinaryWriteFailure) {
  WriteOldFiles();
  // The limit holds for a whole process and, with its hard value lowered, cannot be raised again
  // by an ordinary user. So it is set in a child.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Writing past the limit raises a signal that ends the process by default; once it is ignored,
    // write fails with EFBIG.
    IgnoreFileSizeSignal();
    // 1000 bytes are fewer than the 2392 of the content, so the save runs into the limit while
    // writing the temporary.
    const rlimit limit{1000, 1000};
    // The child leaves with _exit, so it runs neither TearDown, which would delete the folder the
    // parent still checks, nor the exit handlers it inherited. Its status carries the save's
    // errno; 100 marks a limit that could not be set.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
    ::_exit(Save(Path()).error);
  }
  int status = 0;
  // The files are looked at only once the child has ended.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), EFBIG);
  ExpectOldFilesUntouched();
}
#endif

TEST(BackupPath, ReplacesTheExtensionOfTheLastPart) {
  // Only a dot after the first character of the last part starts an extension. In d.x/TEST the
  // last dot is at 1, before the last part's start at 4, and in .VLX it is at the start itself;
  // both get .BAK appended. A.B.VLX is cut at its last dot, at 3.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"TEST.VLX", "TEST.BAK"}, {"dir/TEST.VLX", "dir/TEST.BAK"},
      {"TEST", "TEST.BAK"},     {"d.x/TEST", "d.x/TEST.BAK"},
      {".VLX", ".VLX.BAK"},     {"A.B.VLX", "A.B.BAK"}};
  for (const auto& [path, backup] : cases) EXPECT_EQ(BackupPath(path), backup) << path;
}

}  // namespace
}  // namespace kb
