#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "system/file_handle.h"
#include "system/find_ignoring_case.h"
#include "system/tty_modes.h"
#include "system/write_fully.h"
#include "testing/scratch_folder.h"

namespace kb {
namespace {

TEST(FileHandleTest, MovingHandsTheDescriptorOnAndClosesItOnce) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[1]);
  FileHandle first(ends[0]);
  FileHandle second(std::move(first));
  EXPECT_FALSE(first.valid());
  EXPECT_EQ(second.get(), ends[0]);
  FileHandle third;
  third = std::move(second);
  EXPECT_EQ(third.get(), ends[0]);
  EXPECT_TRUE(third.Close());
  EXPECT_EQ(fcntl(ends[0], F_GETFD), -1);
  EXPECT_TRUE(third.Close());  // closing again does nothing
}

// A write() that takes at most three bytes at a time and is interrupted before every call.
ssize_t ShortInterruptedWrite(int fd, const void* data, size_t size) {
  static bool interrupt = true;
  interrupt = !interrupt;
  if (!interrupt) {
    errno = EINTR;
    return -1;
  }
  return ::write(fd, data, size < 3 ? size : 3);
}

ssize_t FullDisk(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

TEST(WriteFullyTest, GoesOnAfterShortWritesAndInterruptionsAndReportsErrors) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string text = "Zur Alten Leitung";
  EXPECT_TRUE(WriteFully(ends[1], text.data(), text.size(), ShortInterruptedWrite));
  char got[64] = {};
  EXPECT_EQ(read(ends[0], got, sizeof got), static_cast<ssize_t>(text.size()));
  EXPECT_EQ(std::string(got), text);
  errno = 0;
  EXPECT_FALSE(WriteFully(ends[1], text.data(), text.size(), FullDisk));
  EXPECT_EQ(errno, ENOSPC);
  close(ends[0]);
  close(ends[1]);
}

TEST(FoldCaseTest, FoldsTheLettersThatHaveTwoCasesAndKeepsBrokenBytes) {
  struct Case {
    const char* name;
    const char* folded;
  };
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

TEST(FindOneIgnoringCaseTest, GivesTheOneMatchOnly) {
  ScratchFolder scratch;
  ScratchFolder::Write("GR\xc3\x9cN.1", "x");
  ScratchFolder::Write("Demo.2", "x");
  ScratchFolder::Write("DEMO.2", "x");
  ScratchFolder::Write("plain.3", "x");
  std::filesystem::create_directory("Sub");
  ScratchFolder::Write("SUB.4", "x");
  EXPECT_EQ(FindOneIgnoringCase(".", "gr\xc3\xbcn.1", EntryKind::Any), "GR\xc3\x9cN.1");
  EXPECT_EQ(FindOneIgnoringCase(".", "DEMO.2", EntryKind::Any), std::nullopt);  // two
  EXPECT_EQ(FindOneIgnoringCase(".", "PLAIN.3", EntryKind::Any), "plain.3");
  EXPECT_EQ(FindOneIgnoringCase(".", "PLAIN.33", EntryKind::Any), std::nullopt);
  EXPECT_EQ(FindOneIgnoringCase(".", "SUB", EntryKind::Folder), "Sub");
  EXPECT_EQ(FindOneIgnoringCase(".", "sub.4", EntryKind::Folder), std::nullopt);  // a file
  EXPECT_EQ(FindOneIgnoringCase("missing", "PLAIN.3", EntryKind::Any), std::nullopt);
}

TEST(TerminalModesTest, SetsModesAndRefusesWhatIsNoTerminal) {
  int master = -1;
  int terminal = -1;
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  termios modes{};
  ASSERT_EQ(tcgetattr(terminal, &modes), 0);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  EXPECT_TRUE(SetTerminalModes(terminal, TCSANOW, modes));
  termios now{};
  ASSERT_EQ(tcgetattr(terminal, &now), 0);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_FALSE(SetTerminalModes(ends[0], TCSANOW, modes));
  EXPECT_EQ(errno, ENOTTY);
  for (int fd : {master, terminal, ends[0], ends[1]}) close(fd);
}

}  // namespace
}  // namespace kb
