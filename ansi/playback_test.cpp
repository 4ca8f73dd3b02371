#include "ansi/playback.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/cp437.h"
#include "console/program_exit.h"
#include "system/files.h"
#include "testing/corpus.h"
#include "testing/descriptors.h"
#include "testing/file_permissions.h"
#include "testing/scratch_folder.h"
#include "testing/scripted_host.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = test::CorpusFolder();

// Reads a whole file into memory.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int made = 0;
    do {
      dir = fs::temp_directory_path() /
            ("kb_ansi_" + std::to_string(::getpid()) + "_" + std::to_string(made++));
    } while (!fs::create_directory(dir));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }

  // Writes a file into the test's directory and returns its path.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const fs::path path = dir / DiskName(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return Utf8Name(path);
  }
  std::string Row(int row, int from = 1, int to = 80) const {
    std::string text;
    for (int column = from; column <= to; ++column)
      text.push_back(static_cast<char>(console.CharAt(column, row)));
    return text;
  }
  // Fills the screen with a recognisable picture so that changes to it show.
  void DrawWizardScreen() {
    console.SetAttribute(0x1F);
    console.ClearScreen();
    for (int row = 1; row <= 25; ++row) {
      console.MoveCursor(1, static_cast<uint8_t>(row));
      console.PutText("wizard row " + std::to_string(row));
    }
    console.MoveCursor(5, 7);
    console.SetAttribute(0x4F);
  }
  CellMemory Cells() const {
    CellMemory cells;
    console.CopyCellsTo(cells);
    return cells;
  }
  // Plays a file on a cleared screen and leaves the screen as drawn.
  void PlayOnClearedScreen(const std::string& path) {
    console.SetAttribute(0x07);
    console.ClearScreen();
    FileHandle file = OpenForReading(path);
    ASSERT_TRUE(file.valid()) << path;
    player.PlayFile(std::move(file), path);
  }

  fs::path dir;
  ScriptedHost host;
  Console console{host};
  AnsiRenderer renderer{console};
  ScreenSnapshot snapshot;
  std::unique_ptr<ReadBuffer> buffer = std::make_unique<ReadBuffer>();
  AnsiPlayer player{console, renderer, snapshot, *buffer};
};

TEST(ScreenFileNameTest, NameDotNumberWithoutLeadingZeros) {
  EXPECT_EQ(ScreenFileName("TEST", 1), "TEST.1");
  EXPECT_EQ(ScreenFileName("TEST", 10), "TEST.10");
  EXPECT_EQ(ScreenFileName("ABCDEFGH", 3), "ABCDEFGH.3");
}

TEST_F(PlaybackTest, LengthRuleIsWhereTheCursorEnds) {
  const std::string line = "line\r\n";
  const std::string full = std::string(80, '#');
  auto lines = [](int count, const std::string& text) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
  };
  struct Case {
    const char* name;
    std::string bytes;
    ScreenFit expected;
  };
  const Case cases[] = {
      {"empty file", "", ScreenFit::kFits},
      {"23 line breaks end in row 24", lines(23, line), ScreenFit::kFits},
      {"24th line without line break", lines(23, line) + "last", ScreenFit::kFits},
      {"24th line of 79 characters", lines(23, line) + std::string(79, '#'), ScreenFit::kFits},
      {"24th line of exactly 80 characters wraps", lines(23, line) + full, ScreenFit::kTooTall},
      {"24 line breaks", lines(24, line), ScreenFit::kTooTall},
      {"23 lines, one of 80 characters", full + "\r\n" + lines(22, line), ScreenFit::kTooTall},
      {"22 lines, one of 80 characters", full + "\r\n" + lines(21, line), ScreenFit::kFits},
      {"cursor placed in row 25", "\x1b[25;1H", ScreenFit::kTooTall},
      {"cursor placed in row 25 then up", "\x1b[25;1Hx\x1b[A", ScreenFit::kFits},
      {"scrolled far, then home", lines(60, line) + "\x1b[H", ScreenFit::kFits},
      {"bare line feeds count as rows", lines(24, "x\n"), ScreenFit::kTooTall},
      {"form feed at the end", lines(30, line) + "\x0c", ScreenFit::kFits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(player.CheckAnsiScreen(WriteFile("SCREEN.1", c.bytes)), c.expected);
  }
}

TEST_F(PlaybackTest, CheckPutsTheWizardScreenBack) {
  DrawWizardScreen();
  const CellMemory before = Cells();
  const std::string path =
      WriteFile("TEST.1", "\x1b[1;33;44m" + std::string(3000, 'X') + "\x1b[10;10H\x1b[5m");
  EXPECT_EQ(player.CheckAnsiScreen(path), ScreenFit::kFits);
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(console.CursorColumn(), 5);
  EXPECT_EQ(console.CursorRow(), 7);
  EXPECT_EQ(console.CurrentAttribute(), 0x4F);
  EXPECT_EQ(host.shows, 0);
}

TEST_F(PlaybackTest, CheckPlaysOnAClearedScreenFromTheTopLeft) {
  // "u" goes back to where the file's play began: the top left of a cleared screen.
  DrawWizardScreen();
  console.MoveCursor(1, 25);
  const std::string path = WriteFile("TEST.1", "\x1b[s" + std::string(24, '\n') + "\x1b[u");
  EXPECT_EQ(player.CheckAnsiScreen(path), ScreenFit::kFits);
}

TEST_F(PlaybackTest, FilesThatCannotBeOpenedAreNotFound) {
  DrawWizardScreen();
  const CellMemory before = Cells();
  fs::create_directory(dir / "DIR.1");
  for (const std::string& path : {(dir / "MISSING.1").string(), (dir / "DIR.1").string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(player.CheckAnsiScreen(path), ScreenFit::kMissing);
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(console.CursorColumn(), 5);
    EXPECT_EQ(console.CursorRow(), 7);
    EXPECT_EQ(console.CurrentAttribute(), 0x4F);
  }
}

TEST_F(PlaybackTest, UnreadableFileIsNotFound) {
  const std::string path = WriteFile("SECRET.1", "abc");
  fs::permissions(path, fs::perms::none);
  const test::FilePermissionsObeyed obeyed;
  if (!obeyed.Obeyed()) GTEST_SKIP() << "root reads files without permission";
  EXPECT_EQ(player.CheckAnsiScreen(path), ScreenFit::kMissing);
  EXPECT_FALSE(player.ShowAnsiScreen((dir / "SECRET").string(), 1));
}

TEST_F(PlaybackTest, ReadOnlyFileIsCheckedAndShownLikeAnyOther) {
  const std::string path = WriteFile("RO.2", "\x1b[1;32mread only\r\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const test::FilePermissionsObeyed
      obeyed;  // so that opening it for writing would fail, also as root
  EXPECT_EQ(player.CheckAnsiScreen(path), ScreenFit::kFits);
  EXPECT_TRUE(player.ShowAnsiScreen((dir / "RO").string(), 2));
  EXPECT_EQ(Row(1, 1, 9), "read only");
  EXPECT_EQ(console.AttributeAt(1, 1), 0x0A);
}

TEST_F(PlaybackTest, ShowClearsInNormalTextAndLeavesTheScreenAsDrawn) {
  DrawWizardScreen();
  WriteFile("TEST.4", "\x1b[3;5H\x1b[1;33;41mhello");
  EXPECT_TRUE(player.ShowAnsiScreen((dir / "TEST").string(), 4));
  EXPECT_EQ(Row(3, 5, 9), "hello");
  EXPECT_EQ(console.AttributeAt(5, 3), 0x4E);
  EXPECT_EQ(console.CharAt(1, 1), ' ');
  EXPECT_EQ(console.AttributeAt(1, 1), 0x07);
  EXPECT_EQ(console.AttributeAt(80, 25), 0x07);
  EXPECT_EQ(console.CursorColumn(), 10);
  EXPECT_EQ(console.CursorRow(), 3);
  EXPECT_EQ(console.CurrentAttribute(), 0x4E);
}

TEST_F(PlaybackTest, ShowOfAMissingScreenExplainsAndFails) {
  fs::create_directory(dir / "GONE.2");
  for (int k : {1, 2}) {
    SCOPED_TRACE(k);
    DrawWizardScreen();
    const std::string name = (dir / "GONE").string();
    EXPECT_FALSE(player.ShowAnsiScreen(name, k));
    const std::string first =
        Cp437FromUtf8("■ Konnte Ansi-Datei ") + name + "." + std::to_string(k) + " nicht finden!";
    ASSERT_EQ(first[0], '\xFE');
    EXPECT_EQ(Row(1, 1, static_cast<int>(first.size())), first);
    EXPECT_EQ(Row(2), std::string(80, ' '));  // the caller says what follows
    EXPECT_EQ(console.AttributeAt(1, 1), 0x07);
    EXPECT_EQ(console.AttributeAt(80, 25), 0x07);
    EXPECT_EQ(console.CursorColumn(), 1);
    EXPECT_EQ(console.CursorRow(), 2);
  }
}

TEST_F(PlaybackTest, ShowOpensTheNameAsWrittenOnDiskAndShowsItInCp437) {
  WriteFile("GR\xc3\x9cN.1", "umlaut");  // GRÜN.1 in UTF-8
  WriteFile("mixed.2", "lower");
  const std::string name = (dir / "GR").string() + "\x81N";  // GRüN, as the dialogue holds it
  EXPECT_TRUE(player.ShowAnsiScreen(name, 1));
  EXPECT_EQ(Row(1, 1, 6), "umlaut");
  EXPECT_TRUE(player.ShowAnsiScreen((dir / "MIXED").string(), 2));
  EXPECT_EQ(Row(1, 1, 5), "lower");
  EXPECT_FALSE(player.ShowAnsiScreen(name, 3));
  const std::string shown = Cp437FromUtf8("■ Konnte Ansi-Datei ") + name + ".3 nicht finden!";
  EXPECT_EQ(Row(1, 1, static_cast<int>(shown.size())), shown);
}

TEST_F(PlaybackTest, AFileEndingInsideASequenceIsContinuedByTheNext) {
  WriteFile("TEST.1", "ab\x1b[1");
  WriteFile("TEST.2", "0;5Hx");
  EXPECT_EQ(player.CheckAnsiScreen((dir / "TEST.1").string()), ScreenFit::kFits);
  EXPECT_EQ(renderer.CurrentMode(), AnsiRenderer::Mode::kSequence);
  EXPECT_EQ(renderer.ParameterText(), "1");
  EXPECT_TRUE(player.ShowAnsiScreen((dir / "TEST").string(), 2));
  EXPECT_EQ(renderer.CurrentMode(), AnsiRenderer::Mode::kText);
  EXPECT_EQ(console.CharAt(5, 10), 'x');
  EXPECT_EQ(console.CharAt(1, 1), ' ');  // nothing of the sequence was drawn
  EXPECT_EQ(console.CursorColumn(), 6);
  EXPECT_EQ(console.CursorRow(), 10);

  WriteFile("TEST.3", "\x1b");
  WriteFile("TEST.4", "Ayz");
  EXPECT_TRUE(player.ShowAnsiScreen((dir / "TEST").string(), 3));
  EXPECT_EQ(renderer.CurrentMode(), AnsiRenderer::Mode::kEscape);
  EXPECT_TRUE(player.ShowAnsiScreen((dir / "TEST").string(), 4));
  EXPECT_EQ(Row(1, 1, 3), "yz ");
}

TEST_F(PlaybackTest, TwoFullBuffersAndARemainderAreReadInThreeBlocks) {
  // Carriage returns draw nothing; three sequences, two of them across the block borders, draw.
  std::string bytes(64123, '\r');
  bytes.replace(31997, 7, "\x1b[7;9Hq");
  bytes.replace(63996, 9, "\x1b[12;20Hr");
  bytes.replace(bytes.size() - 7, 7, "\x1b[3;4Hs");
  ASSERT_EQ(bytes.size(), 64123u);
  PlayOnClearedScreen(WriteFile("BIG.1", bytes));
  EXPECT_EQ(console.CharAt(9, 7), 'q');
  EXPECT_EQ(console.CharAt(20, 12), 'r');
  EXPECT_EQ(console.CharAt(4, 3), 's');
  EXPECT_EQ(console.CursorColumn(), 5);
  EXPECT_EQ(console.CursorRow(), 3);

  // A file of exactly one block is played to its last byte, and nothing after it.
  std::string exact(32000, '\r');
  exact.replace(exact.size() - 7, 7, "\x1b[5;6Ht");
  PlayOnClearedScreen(WriteFile("EXACT.1", exact));
  EXPECT_EQ(console.CharAt(6, 5), 't');
  EXPECT_EQ(console.CursorColumn(), 7);
  EXPECT_EQ(console.CursorRow(), 5);
  PlayOnClearedScreen(WriteFile("EMPTY.1", ""));
  EXPECT_EQ(console.CharAt(6, 5), ' ');
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 1);
}

TEST_F(PlaybackTest, ReadErrorThrowsAndClosesTheFile) {
  FileHandle folder = OpenForReading(dir.string());
  const int fd = folder.get();
  ASSERT_GE(fd, 0);
  try {
    player.PlayFile(std::move(folder), "GR\xc3\x9cN.1");
    FAIL() << "no RuntimeFailure";
  } catch (const RuntimeFailure& failure) {
    EXPECT_STREQ(failure.what(), "Lesefehler in der Ansi-Datei GR\xc3\x9cN.1: ist ein Verzeichnis");
  }
  EXPECT_FALSE(test::DescriptorOpen(fd));
}

TEST_F(PlaybackTest, PlayFileClosesTheFile) {
  FileHandle file = OpenForReading(WriteFile("A.1", "abc"));
  const int fd = file.get();
  ASSERT_GE(fd, 0);
  player.PlayFile(std::move(file), "A.1");
  EXPECT_FALSE(test::DescriptorOpen(fd));
}

#ifndef _WIN32  // signals interrupt reads on POSIX systems only
// A signal handler that does nothing: its only purpose is to interrupt a blocking read.
void IgnoreSignal(int) {}

TEST_F(PlaybackTest, AReadInterruptedByASignalIsRetried) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = IgnoreSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the blocked read returns EINTR
  ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);

  // The writer starts with SIGALRM blocked, so the signal reaches the reading thread.
  sigset_t alarmOnly;
  sigemptyset(&alarmOnly);
  sigaddset(&alarmOnly, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarmOnly, nullptr);
  std::thread writer([writeEnd = pipeEnds[1]] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const char bytes[] = "\x1b[2;3Hok";
    EXPECT_EQ(write(writeEnd, bytes, sizeof bytes - 1), static_cast<ssize_t>(sizeof bytes - 1));
    close(writeEnd);
  });
  pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr);
  itimerval timer{};
  timer.it_value.tv_usec = 50000;
  setitimer(ITIMER_REAL, &timer, nullptr);

  EXPECT_NO_THROW(player.PlayFile(FileHandle(pipeEnds[0]), "PIPE.1"));
  writer.join();
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_EQ(Row(2, 3, 4), "ok");
}
#endif

// The corpus of real ANSI screens, read where it lies and never copied.
class CorpusTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no ANSI corpus at " << kCorpus;
  }
  // Writes the bytes of a corpus file up to a marker (exclusive) into the test directory.
  std::string PrefixUpTo(const std::string& file, const std::string& marker) {
    const std::string bytes = FileBytes(kCorpus / file);
    const size_t end = bytes.find(marker);
    EXPECT_NE(end, std::string::npos);
    return WriteFile("PREFIX.1", bytes.substr(0, end));
  }
};

TEST_F(CorpusTest, EveryFilePlaysWithoutFault) {
  int played = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kCorpus)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    SCOPED_TRACE(entry.path().string());
    DrawWizardScreen();
    const CellMemory before = Cells();
    const ScreenFit verdict = player.CheckAnsiScreen(entry.path().string());
    EXPECT_NE(verdict, ScreenFit::kMissing);
    EXPECT_EQ(Cells(), before);
    PlayOnClearedScreen(entry.path().string());
    EXPECT_GE(console.CursorRow(), 1);
    EXPECT_LE(console.CursorRow(), 25);
    EXPECT_LE(console.CursorColumn(), 81);
    EXPECT_EQ(console.CursorRow() > 24, verdict == ScreenFit::kTooTall);
    ++played;
  }
  EXPECT_GE(played, 40);
  EXPECT_EQ(host.KeysLeft(), 0u);
}

// MMENU.ANS: 22 line breaks after rows of 79 columns end the picture at the start of row 23;
// the end-of-file mark and the SAUCE record behind it run into row 24, and a CR inside the
// record's file size field (0x0DFC) sends the cursor back to column 1 before its last 36 bytes.
TEST_F(CorpusTest, MainMenuFitsWithItsSauceRecord) {
  EXPECT_EQ(player.CheckAnsiScreen((kCorpus / "MMENU.ANS").string()), ScreenFit::kFits);
  PlayOnClearedScreen((kCorpus / "MMENU.ANS").string());
  EXPECT_EQ(console.CursorColumn(), 37);
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(console.CharAt(1, 23), 26);
  EXPECT_EQ(Row(23, 2, 8), "SAUCE00");
  EXPECT_EQ(player.CheckAnsiScreen(PrefixUpTo("MMENU.ANS", "\x1a")), ScreenFit::kFits);
}

// jah-menu.ans: row 1 is exactly 80 columns wide and wraps, then 22 line breaks end the
// picture at the start of row 24; the 90 text bytes of the SAUCE record that follows (this
// file has no end-of-file mark) wrap into row 25.
TEST_F(CorpusTest, MenuIsTooLongOnlyThroughItsSauceText) {
  EXPECT_EQ(player.CheckAnsiScreen((kCorpus / "jah-menu.ans").string()), ScreenFit::kTooTall);
  EXPECT_EQ(player.CheckAnsiScreen(PrefixUpTo("jah-menu.ans", "SAUCE00")), ScreenFit::kFits);
  PlayOnClearedScreen(PrefixUpTo("jah-menu.ans", "SAUCE00"));
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 24);
  // Row 1: 53 block characters, 10 columns skipped, a bar, 10 skipped, 6 blanks in black.
  EXPECT_EQ(console.CharAt(53, 1), 0xDF);
  EXPECT_EQ(console.CharAt(54, 1), ' ');
  EXPECT_EQ(console.CharAt(64, 1), 0xB3);
  EXPECT_EQ(console.CharAt(80, 1), ' ');
  EXPECT_EQ(console.AttributeAt(80, 1), 0x08);
  EXPECT_EQ(console.CharAt(1, 2), 0xDB);  // the rest of line 1, wrapped at once
}

// g1-iniq.ans: 20 line breaks, and four lines whose first 80 columns fill a row and wrap at
// once (lines 9, 11, 12 and 13), leave the cursor in row 25 even before the SAUCE record.
TEST_F(CorpusTest, LogoWithFullRowsIsTooLong) {
  EXPECT_EQ(player.CheckAnsiScreen((kCorpus / "g1-iniq.ans").string()), ScreenFit::kTooTall);
  PlayOnClearedScreen(PrefixUpTo("g1-iniq.ans", "\x1a"));
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 25);
  EXPECT_EQ(console.CharAt(80, 9), 0xDC);  // the 80th character of line 9 ...
  EXPECT_EQ(console.CharAt(1, 10), 0xB1);  // ... and its 81st, at the start of the next row
}

}  // namespace
}  // namespace kb
