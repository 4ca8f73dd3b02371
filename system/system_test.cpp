#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "system/file_handle.h"
#include "system/files.h"
#include "system/find_ignoring_case.h"
#include "system/terminal_device.h"
#include "system/write_fully.h"
#include "testing/scratch_folder.h"

namespace kb {
namespace {

#ifndef _WIN32  // pipes, descriptors and write() as POSIX has them
TEST(FileHandleTest, MovingHandsTheDescriptorOnAndClosesItOnce) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // The write end is closed by hand because only the read end is given to a FileHandle.
  close(ends[1]);
  FileHandle first(ends[0]);
  FileHandle second(std::move(first));
  // The moved-from handle must be empty: otherwise its destructor would close the same number
  // again, which may by then belong to another open file.
  EXPECT_FALSE(first.valid());
  EXPECT_EQ(second.get(), ends[0]);
  FileHandle third;
  third = std::move(second);
  EXPECT_EQ(third.get(), ends[0]);
  EXPECT_TRUE(third.Close());
  // Asks the system itself: F_GETFD fails on a closed descriptor, so this tells a real close from
  // a handle that merely forgot its number. Nothing may open a descriptor in between, as the
  // number could be reused.
  EXPECT_EQ(fcntl(ends[0], F_GETFD), -1);
  EXPECT_TRUE(third.Close());  // closing again does nothing
}

// A write() that takes at most three bytes at a time and is interrupted before every call.
std::ptrdiff_t ShortInterruptedWrite(int fd, const void* data, size_t size) {
  // Kept between calls and flipped at the start of each, so the first call fails with EINTR, the
  // second writes, the third fails again. The 17 bytes of the test text take six writes (five of 3
  // bytes, one of 2) and so twelve calls.
  static bool interrupt = true;
  interrupt = !interrupt;
  if (!interrupt) {
    errno = EINTR;
    return -1;
  }
  return ::write(fd, data, size < 3 ? size : 3);
}

// Fails with an error that is not an interruption, so WriteFully has to give up instead of trying
// again.
std::ptrdiff_t FullDisk(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

TEST(WriteFullyTest, GoesOnAfterShortWritesAndInterruptionsAndReportsErrors) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string text = "Zur Alten Leitung";
  EXPECT_TRUE(WriteFully(ends[1], text.data(), text.size(), ShortInterruptedWrite));
  char got[64] = {};
  // One read is enough because the whole text already waits in the pipe. The zeros left in the
  // buffer end the string compared next.
  EXPECT_EQ(read(ends[0], got, sizeof got), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(std::string(got), text);
  // Cleared so that the ENOSPC found below can only come from this call, not from the EINTR left
  // by the earlier ones.
  errno = 0;
  EXPECT_FALSE(WriteFully(ends[1], text.data(), text.size(), FullDisk));
  EXPECT_EQ(errno, ENOSPC);
  close(ends[0]);
  close(ends[1]);
}
#endif

TEST(FoldCaseTest, FoldsTheLettersThatHaveTwoCasesAndKeepsBrokenBytes) {
  struct Case {
    const char* name;
    const char* folded;
  };
  // Folding goes to capitals, and both forms of the small sigma meet in one capital, so they match
  // each other. A broken byte stays as it is while the letters around it still fold. The literals
  // are split before "b" and "B" because these are hex digits and would otherwise be read as part
  // of the escape.
  for (const Case& c : {Case{"demo.1", "DEMO.1"},
                        {"gr\xc3\xbcn", "GR\xc3\x9cN"},                               // ü
                        {"\xc3\xa4\xc3\xb6\xc3\xa5\xc3\xa6\xc3\xa7\xc3\xb1\xc3\xa9",  // äöåæçñé
                         "\xc3\x84\xc3\x96\xc3\x85\xc3\x86\xc3\x87\xc3\x91\xc3\x89"},
                        {"\xc3\x9f\xc3\xb7", "\xc3\x9f\xc3\xb7"},  // ß and ÷ have no capital
                        {"\xcf\x83\xcf\x82\xcf\x86", "\xce\xa3\xce\xa3\xce\xa6"},  // σ ς φ
                        {"a\xfc"
                         "b",
                         "A\xfc"
                         "B"},  // a Latin-1 byte
                        {"a\xc3"
                         "b",
                         "A\xc3"
                         "B"},                // a cut-off character
                        {"x\xc3", "X\xc3"}})  // cut off at the end
    EXPECT_EQ(FoldCase(c.name), c.folded) << c.name;
}

#ifndef _WIN32  // names apart by case only, terminals, symbolic links and /dev/null are POSIX's
TEST(FindOneIgnoringCaseTest, GivesTheOneMatchOnly) {
  ScratchFolder scratch;
  ScratchFolder::Write("GR\xc3\x9cN.1", "x");
  // Needs a file system that tells case apart: on another, this name and the next would be one
  // file and the ambiguity tested below would not arise.
  ScratchFolder::Write("Demo.2", "x");
  ScratchFolder::Write("DEMO.2", "x");
  ScratchFolder::Write("plain.3", "x");
  std::filesystem::create_directory("Sub");
  ScratchFolder::Write("SUB.4", "x");
  EXPECT_EQ(FindOneIgnoringCase(".", "gr\xc3\xbcn.1", EntryKind::Any), "GR\xc3\x9cN.1");
  // An exact spelling does not win: DEMO.2 exists just so, but Demo.2 matches as well, and two
  // matches give none.
  EXPECT_EQ(FindOneIgnoringCase(".", "DEMO.2", EntryKind::Any), std::nullopt);  // two
  EXPECT_EQ(FindOneIgnoringCase(".", "PLAIN.3", EntryKind::Any), "plain.3");
  // The whole name has to match; plain.3 being a prefix is not enough.
  EXPECT_EQ(FindOneIgnoringCase(".", "PLAIN.33", EntryKind::Any), std::nullopt);
  EXPECT_EQ(FindOneIgnoringCase(".", "SUB", EntryKind::Folder), "Sub");
  EXPECT_EQ(FindOneIgnoringCase(".", "sub.4", EntryKind::Folder), std::nullopt);  // a file
  EXPECT_EQ(FindOneIgnoringCase("missing", "PLAIN.3", EntryKind::Any), std::nullopt);
}

TEST(TerminalDeviceTest, SetsRawAndSavedModesAndRefusesWhatIsNoTerminal) {
  int master = -1;
  int terminal = -1;
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(IsTerminal(terminal));
  TerminalModes saved;
  ASSERT_TRUE(ReadModes(terminal, saved));
  EXPECT_TRUE(SetRawModes(terminal, saved));
  // Read with tcgetattr directly, so the check does not rest on the ReadModes under test.
  termios now{};
  ASSERT_EQ(tcgetattr(terminal, &now), 0);
  // With ICANON off bytes arrive without waiting for a line end, and with ISIG off Ctrl-C arrives
  // as a byte instead of raising a signal.
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(now.c_oflag & OPOST, 0u);
  EXPECT_EQ(now.c_cc[VMIN], 1);
  EXPECT_TRUE(SetModes(terminal, ModeChange::kAfterOutput, saved));
  ASSERT_EQ(tcgetattr(terminal, &now), 0);
  // A new pty starts with line editing and echo on, so finding both set again shows that the saved
  // modes came back.
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_FALSE(IsTerminal(ends[0]));
  TerminalModes none;
  EXPECT_FALSE(ReadModes(ends[0], none));
  EXPECT_FALSE(SetModes(ends[0], ModeChange::kNow, saved));
  EXPECT_EQ(errno, ENOTTY);
  for (int fd : {master, terminal, ends[0], ends[1]}) close(fd);
}

TEST(TerminalDeviceTest, TellsTheWindowSizeAndWaitsForInputOrAWake) {
  int master = -1;
  int terminal = -1;
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  // The fields are rows first, then columns, then the pixel sizes; the two differ here so that a
  // swap would be noticed.
  const winsize size{30, 100, 0, 0};
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
  const std::optional<WindowSize> told = ReadWindowSize(terminal);
  ASSERT_TRUE(told);
  EXPECT_EQ(told->columns, 100);
  EXPECT_EQ(told->rows, 30);
  int wake[2];
  ASSERT_EQ(pipe(wake), 0);
  EXPECT_FALSE(ReadWindowSize(wake[0]));
  TerminalModes saved;
  ASSERT_TRUE(ReadModes(terminal, saved));
  // Without raw mode the terminal would hold back "ab" below until a line end came, and the wait
  // would report no input.
  ASSERT_TRUE(SetRawModes(terminal, saved));

  // A timeout of 0 only looks and returns at once; the later 1000 ms are an upper limit, since the
  // bytes are written before the wait starts.
  InputReadiness ready = WaitForInput(terminal, wake[0], 0);
  EXPECT_FALSE(ready.input || ready.wake);
  ASSERT_EQ(write(wake[1], "w", 1), 1);
  ready = WaitForInput(terminal, wake[0], 1000);
  EXPECT_TRUE(ready.wake);
  EXPECT_FALSE(ready.input);
  ASSERT_EQ(write(master, "ab", 2), 2);
  // The wake byte was never read and is still in the pipe, so the wake descriptor is left out with
  // -1 and only the terminal can end this wait.
  ready = WaitForInput(terminal, -1, 1000);
  EXPECT_TRUE(ready.input);
  char got[8] = {};
  EXPECT_EQ(ReadInput(terminal, got, sizeof got), 2);
  EXPECT_EQ(std::string(got), "ab");
  for (int fd : {master, terminal, wake[0], wake[1]}) close(fd);
}

TEST(FilesTest, TellsKindsListsFoldersAndMakesAndRemoves) {
  ScratchFolder scratch;
  ScratchFolder::Write("plain", "12345");
  std::filesystem::create_directory("folder");
  std::filesystem::create_symlink("plain", "link");
  std::filesystem::create_symlink("gone", "dangling");
  struct Case {
    const char* path;
    FileKind kind;
    bool something;
  };
  // KindAt follows a link and SomethingAt does not: the dangling link has no target, hence
  // kMissing, yet its name is taken, hence true. Only when both say so, as for "missing", is the
  // path free.
  for (const Case& c : {Case{"plain", FileKind::kRegular, true},
                        {"folder", FileKind::kFolder, true},
                        {"link", FileKind::kRegular, true},
                        {"dangling", FileKind::kMissing, true},
                        {"/dev/null", FileKind::kOther, true},
                        {"missing", FileKind::kMissing, false}}) {
    EXPECT_EQ(KindAt(c.path), c.kind) << c.path;
    EXPECT_EQ(SomethingAt(c.path), c.something) << c.path;
  }
  std::optional<std::vector<std::string>> names = FolderEntries(".");
  ASSERT_TRUE(names);
  // The system lists a folder in no fixed order, so the names are sorted before they are compared.
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"dangling", "folder", "link", "plain"}));
  // A folder that cannot be listed gives no value, which differs from the empty list of an empty
  // folder.
  EXPECT_FALSE(FolderEntries("missing"));
  EXPECT_FALSE(FolderEntries("plain"));

  EXPECT_TRUE(MakeFolder("made"));
  EXPECT_TRUE(MakeFolder("made"));  // there already
  EXPECT_EQ(KindAt("made"), FileKind::kFolder);
  // Only the last folder of the path is made; a missing parent is an error here, unlike with
  // MakeFolders.
  EXPECT_FALSE(MakeFolder("missing/made"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(RemoveFile("plain"));
  EXPECT_FALSE(RemoveFile("plain"));
  EXPECT_EQ(errno, ENOENT);
}
#endif

TEST(FilesTest, RemovingAFileGivesTheCauseOfAFailureBack) {
  ScratchFolder scratch;
  ScratchFolder::Write("plain", "x");
  std::filesystem::create_directory("folder");
  struct Case {
    const char* path;
    bool removed;
    int error;
  };
  // The order of the rows matters: the second expects ENOENT because the first has removed the
  // file.
  for (const Case& c : {Case{"plain", true, 0},
                        {"plain", false, ENOENT},
                        {"folder", false, EISDIR},
                        {"missing/x", false, ENOENT}}) {
    // Starts at a value no row expects, so a success must really write 0 into it.
    int error = -1;
    EXPECT_EQ(RemoveFile(c.path, error), c.removed) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  EXPECT_EQ(KindAt("folder"), FileKind::kFolder);
}

TEST(FilesTest, ReadsASmallRegularFileWholeUpToItsLimit) {
  ScratchFolder scratch;
  // The length is given because the text holds a zero byte; without it the string would end after
  // three bytes.
  ScratchFolder::Write("four", std::string("a\r\n\0", 4));
  ScratchFolder::Write("empty", "");
  std::filesystem::create_directory("folder");
#ifndef _WIN32
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
  // plain open would hang the test.
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
#endif
  struct Case {
    const char* path;
    size_t limit;
    std::optional<std::string> bytes;
  };
  // The limit is inclusive: four bytes pass with a limit of 4, while 3 gives nothing rather than
  // the first three. An empty file is an empty string, not a missing value.
  for (const Case& c : {Case{"four", 4, std::string("a\r\n\0", 4)},
                        {"four", 100, std::string("a\r\n\0", 4)},
                        {"four", 3, std::nullopt},  // longer than the limit
                        {"empty", 0, std::string()},
                        {"missing", 100, std::nullopt},
                        {"folder", 100, std::nullopt},
#ifndef _WIN32
                        {"fifo", 100, std::nullopt},  // neither blocks nor is read
#endif
                        {"NUL", 100, std::nullopt}}) {  // Windows' device, no file on POSIX
    EXPECT_EQ(ReadSmallFile(c.path, c.limit), c.bytes) << c.path << " " << c.limit;
  }
}

TEST(FilesTest, MakesTheFoldersOfAPathAndNamesTheOneInTheWay) {
  ScratchFolder scratch;
  ScratchFolder::Write("file", "x");
  // A single name of 300 characters is longer than file systems commonly allow (255). The string
  // must outlive the table, which keeps only its pointer.
  const std::string tooLong = "a/" + std::string(300, 'x');
  struct Case {
    const char* path;
    FoldersMade made;
    const char* failed;
    int error;
  };
  // Folders already there count as made. When a file is in the way, failed names that part alone
  // ("file", not "file/x") and error stays 0; when the system refuses, failed is the path it
  // refused and error holds the cause.
  for (const Case& c : {Case{"a/b/c", FoldersMade::kMade, "", 0},
                        {"a/b", FoldersMade::kMade, "", 0},
                        {"./d/", FoldersMade::kMade, "", 0},
                        {"file/x", FoldersMade::kNotAFolder, "file", 0},
                        {"a/b/c/file", FoldersMade::kMade, "", 0},
                        {tooLong.c_str(), FoldersMade::kFailed, tooLong.c_str(), ENAMETOOLONG}}) {
    const FoldersOutcome outcome = MakeFolders(c.path);
    EXPECT_EQ(outcome.made, c.made) << c.path;
    EXPECT_EQ(outcome.failed, c.failed) << c.path;
    EXPECT_EQ(outcome.error, c.error) << c.path;
  }
  EXPECT_EQ(KindAt("a/b/c/file"), FileKind::kFolder);
  EXPECT_EQ(KindAt("d"), FileKind::kFolder);
}

TEST(FilesTest, ReadsAFileInBlocksAndTellsItsKindAndSize) {
  ScratchFolder scratch;
  // These bytes would suffer in Windows' text mode, which shortens \r\n and takes 0x1a for the end
  // of the file.
  ScratchFolder::Write("data", std::string("a\r\nb\0\x1a", 6));
  const FileHandle file = OpenForReading("data");
  ASSERT_TRUE(file.valid());
  FileStatus status;
  ASSERT_TRUE(StatusOf(file, status));
  EXPECT_EQ(status.kind, FileKind::kRegular);
  EXPECT_EQ(status.size, 6u);
  char got[4] = {};
  // Six bytes through a buffer of four come as 4, then 2, then 0 for the end.
  EXPECT_EQ(ReadSome(file, got, sizeof got), 4);
  EXPECT_EQ(std::string(got, 4), "a\r\nb");  // bytes as they are: no line ends changed
  EXPECT_EQ(ReadSome(file, got, sizeof got), 2);
  EXPECT_EQ(ReadSome(file, got, sizeof got), 0);
  EXPECT_FALSE(OpenForReading("missing").valid());
  EXPECT_EQ(errno, ENOENT);
  // A folder opens too, so a valid handle does not yet mean a readable file; StatusOf has to tell
  // them apart.
  const FileHandle folder = OpenForReading(".");
  ASSERT_TRUE(folder.valid());
  ASSERT_TRUE(StatusOf(folder, status));
  EXPECT_EQ(status.kind, FileKind::kFolder);
}

}  // namespace
}  // namespace kb
