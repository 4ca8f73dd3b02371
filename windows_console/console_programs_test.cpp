// The three programs of the Windows build in a console of their own, typed into and read back by
// the console driver, held against the Linux build's runs in windows_console/references/.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/console_driver.h"
#include "testing/reference_runs.h"
#include "testing/screen_dump.h"
#include "windows_console/console_cells.h"

namespace kb {
namespace {

namespace fs = std::filesystem;
using reference_runs::ReferenceFile;

// Reads in binary, as text mode on Windows would turn CR LF into LF and stop at a byte 26, and the
// tests compare whole files byte for byte. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The temporary stream closes at the end of the statement, so the file is complete on disk before
// a test starts the program that reads it.
void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The console's rows 1-25 as text, for a failure's message.
std::string ScreenText(ConsoleDriver& driver) {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += driver.Row(row) + "\n";
  return text;
}

// The input modes a console has before any program changed them: line input, echo, Ctrl-C.
constexpr DWORD kCookedInput = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;

// A fresh folder with the bundled demo screens DEMO.1 ... DEMO.10, removed at the end.
class ConsoleProgramsTest : public testing::Test {
 protected:
  ConsoleProgramsTest() {
    // Process id and test name together keep test processes running side by side out of each
    // other's folders.
    folder_ =
        fs::temp_directory_path() / ("kb-console-" + std::to_string(GetCurrentProcessId()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, and copy_file throws when its target exists, so a folder left
    // by an earlier run has to go first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path examples = fs::path(WindowsPathOf(KB_SOURCE_DIR)) / "examples";
    for (int k = 1; k <= 10; ++k) {
      const std::string name = "DEMO." + std::to_string(k);
      fs::copy_file(examples / name, folder_ / name);
    }
  }
  ~ConsoleProgramsTest() override {
    // The overload with an error code does not throw, which a destructor must not do. Windows
    // refuses to delete files still in use; the folder then stays behind without failing the test.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::unique_ptr<ConsoleDriver> Start(const char* program,
                                       const std::vector<std::string>& arguments = {}) {
    return std::make_unique<ConsoleDriver>(program, arguments, folder_.string());
  }
  fs::path In(const char* name) const { return folder_ / name; }
  static std::string Reference(const char* name) {
    return ReadAll(WindowsPathOf(ReferenceFile(name)));
  }
  // True when the console takes typed lines again as before the program, with echo and Ctrl-C.
  static bool InputModesGivenBack() {
    // CONIN$ names the input buffer of the console this process is attached to, even when its own
    // standard input is redirected. The modes belong to that buffer, not to a process, so they can
    // still be read after the program has ended.
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    const bool read = GetConsoleMode(input, &mode);
    CloseHandle(input);
    // The three bits are 1, 2 and 4, and all must be set while others may be on or off: mode 0x1F7
    // passes, 0x1F3 (no echo) fails.
    return read && (mode & kCookedInput) == kCookedInput;
  }

 private:
  fs::path folder_;
};

TEST_F(ConsoleProgramsTest, TheDialogueWithEnterEverywhereWritesTheLinuxBuildsTemplate) {
  auto dialogue = Start(KB_DIALOGUE_PROGRAM);
  ASSERT_TRUE(dialogue->WaitForText("[Programmabbruch]", 25));
  // The Linux reference test queues this same list on its scripted host, so both builds answer the
  // same keys.
  for (const Event& event : reference_runs::DialogueWithEnterEverywhere()) dialogue->Send(event);
  EXPECT_EQ(dialogue->WaitForExit(60000), 0ul);
  // Compared inside EXPECT_TRUE, so that a failure does not print the binary record.
  EXPECT_TRUE(ReadAll(In("DEMO.VLX")) == Reference("DEMO.VLX"));
  // The console is given back, and the last screen stays readable in it.
  EXPECT_TRUE(dialogue->WaitForText("Viel Spa\xc3\x9f damit!", 0, 5000)) << ScreenText(*dialogue);
  EXPECT_TRUE(InputModesGivenBack());
}

TEST_F(ConsoleProgramsTest, CtrlCEndsTheDialogueWith255AndGivesTheConsoleBack) {
  auto dialogue = Start(KB_DIALOGUE_PROGRAM);
  ASSERT_TRUE(dialogue->WaitForText("[Programmabbruch]", 25));
  dialogue->Enter();
  ASSERT_TRUE(dialogue->WaitForText("Dateiname des Templates"));
  dialogue->CtrlKey('c');
  EXPECT_EQ(dialogue->WaitForExit(), 255ul);
  EXPECT_TRUE(InputModesGivenBack());
  // The last screen stands in the console's own buffer after the end.
  EXPECT_TRUE(dialogue->WaitForText("Kulissenbau mit Ctrl-Break abgebrochen.", 0, 5000))
      << ScreenText(*dialogue);
  // A run broken off at the file name question must leave no template behind.
  EXPECT_FALSE(fs::exists(In("DEMO.VLX")));
}

TEST_F(ConsoleProgramsTest, CtrlBreakEndsTheDialogueAsCtrlCDoes) {
  auto dialogue = Start(KB_DIALOGUE_PROGRAM);
  ASSERT_TRUE(dialogue->WaitForText("[Programmabbruch]", 25));
  // Windows reports Ctrl-Break as a control event, not as a key. The host's TakeInterrupts turns
  // it into a typed Ctrl-C, hence the same exit code and farewell.
  dialogue->Break();
  EXPECT_EQ(dialogue->WaitForExit(), 255ul);
  EXPECT_TRUE(dialogue->WaitForText("Kulissenbau mit Ctrl-Break abgebrochen.", 0, 5000))
      << ScreenText(*dialogue);
  EXPECT_TRUE(InputModesGivenBack());
}

TEST_F(ConsoleProgramsTest, ThePreviewShowsSituationTwoAfterPgDnCellByCellAsTheLinuxBuild) {
  // Starts from the kept template, so this test does not depend on the dialogue's result.
  WriteAll(In("DEMO.VLX"), Reference("DEMO.VLX"));
  auto preview = Start(KB_PREVIEW_PROGRAM, {"DEMO"});
  ASSERT_TRUE(preview->WaitForText("Situation 1 von 10", 25));
  for (const Event& event : reference_runs::PreviewToSituationTwo()) preview->Send(event);
  // The cells may be read only after this wait; before it the window could still hold situation 1.
  ASSERT_TRUE(preview->WaitForText("Situation 2 von 10", 25));
  const std::optional<Screen> linux = ReadScreenDump(Reference("preview-situation-2.txt"));
  ASSERT_TRUE(linux);
  const std::vector<ConsoleCell> shown = preview->Screen();
  int differing = 0;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const ConsoleCell wanted = ShownCell(linux->At(row, column));
      // Rows and columns count from 1, the cells from 0, row by row: row 2, column 1 is cell 80,
      // and row 25, column 80 is cell 1999.
      const ConsoleCell got = shown[static_cast<size_t>((row - 1) * kColumns + column - 1)];
      // The count goes up for differing cells alone, and the first five get a message: with seven,
      // five are described and the check below reports 7. Characters and attributes print in
      // hexadecimal, row and column in decimal.
      if (got != wanted && differing++ < 5)
        ADD_FAILURE() << "row " << row << ", column " << column << ": U+" << std::hex
                      << int(got.character) << " in " << int(got.attribute) << " instead of U+"
                      << int(wanted.character) << " in " << int(wanted.attribute);
    }
  EXPECT_EQ(differing, 0);
  preview->Esc();
  EXPECT_EQ(preview->WaitForExit(), 0ul);
}

TEST_F(ConsoleProgramsTest, ASmallWindowGetsTheNoticeAndTheScreenComesBack) {
  WriteAll(In("DEMO.VLX"), Reference("DEMO.VLX"));
  auto preview = Start(KB_PREVIEW_PROGRAM, {"DEMO"});
  ASSERT_TRUE(preview->WaitForText("Situation 1 von 10", 25));
  preview->Resize(60, 20);
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // 25 would become part of \x97.
  EXPECT_TRUE(
      preview->WaitForText("Bitte das Fenster auf mindestens 80\xc3\x97"
                           "25 Zeichen"));
  EXPECT_TRUE(
      preview->WaitForText("(jetzt 60\xc3\x97"
                           "20)."));
  // If this key were kept, the preview would stand at situation 2 once the window has grown, and
  // the wait for situation 1 would fail.
  preview->Send(Key::Extended(static_cast<uint8_t>(Scan::kPageDown)));  // unseen: dropped
  preview->Resize(80, 25);
  EXPECT_TRUE(preview->WaitForText("Situation 1 von 10", 25));
  preview->Esc();
  EXPECT_EQ(preview->WaitForExit(), 0ul);
}

TEST_F(ConsoleProgramsTest, TheWorkshopMovesByKeyAndDragSavesKeepsTheBackupAndClosingKeepsEdits) {
  const std::string before = Reference("workshop-DEMO.VLX");
  WriteAll(In("DEMO.VLX"), before);
  auto workshop = Start(KB_WORKSHOP_PROGRAM, {"DEMO"});
  ASSERT_TRUE(workshop->WaitForText("Situation 1/3", 25));
  for (const Event& event : reference_runs::WorkshopMovesAndSaves()) workshop->Send(event);
  // The files are read only after the program reports the save; earlier they could be missing or
  // half written.
  ASSERT_TRUE(workshop->WaitForText("gespeichert", 25));
  EXPECT_TRUE(ReadAll(In("DEMO.VLX")) == Reference("workshop-DEMO-saved.VLX"));
  EXPECT_TRUE(ReadAll(In("DEMO.BAK")) == before);

  // One more edit, then the window is closed: the edit is kept in DEMO.SAV, as on a hang-up.
  workshop->Send(Key::Extended(static_cast<uint8_t>(Scan::kDown)));
  // Waits until the edit shows as unsaved, since closing the window sooner could overtake the key.
  ASSERT_TRUE(workshop->WaitForText("*", 25));
  workshop->Close();
  // 129 is 128 plus 1, the hang-up signal's number, which the host uses for a closed window.
  EXPECT_EQ(workshop->WaitForExit(), 129ul);
  const std::string kept = ReadAll(In("DEMO.SAV"));
  // DEMO.SAV holds further bytes ahead of the record. The check also guards the subtraction below,
  // which would wrap round if the file were shorter.
  ASSERT_GT(kept.size(), before.size());
  std::string edited = Reference("workshop-DEMO-saved.VLX");
  // One Down key adds 1 to bytes 1190, 1192 and 1197, and the rest must equal the saved file. The
  // saved window already stood two rows below its first place, so it is now three below.
  for (const size_t field : {1189 + 1, 1189 + 3, 1189 + 8}) ++edited[field];  // Top, Bottom, row
  EXPECT_TRUE(kept.substr(kept.size() - before.size()) == edited);
  EXPECT_TRUE(ReadAll(In("DEMO.VLX")) == Reference("workshop-DEMO-saved.VLX"));
  EXPECT_TRUE(InputModesGivenBack());
}

TEST_F(ConsoleProgramsTest, ACrashGivesTheConsoleBackWithTheLastScreen) {
  for (const char* kind : {"abort", "access"}) {
    auto crashing = Start(KB_CRASH_PROGRAM, {kind});
    const std::optional<unsigned long> code = crashing->WaitForExit(60000);
    // Tests that an exit code arrived at all, not its value; a code of 0 gets past here and fails
    // on the next line.
    ASSERT_TRUE(code) << kind;
    EXPECT_NE(*code, 0ul) << kind;
    EXPECT_TRUE(crashing->WaitForText("Der letzte Bildschirm vor dem Absturz", 0, 5000))
        << kind << "\n"
        << ScreenText(*crashing);
    EXPECT_TRUE(InputModesGivenBack()) << kind;
  }
}

TEST_F(ConsoleProgramsTest, TheUsageShowsItsUmlautsInTheConsoleAndLeavesTheCodePage) {
  auto dialogue = Start(KB_DIALOGUE_PROGRAM, {"--help"});
  EXPECT_EQ(dialogue->WaitForExit(), 0ul);
  EXPECT_TRUE(dialogue->WaitForText("Schritt f\xc3\xbcr Schritt das Template", 0, 5000))
      << ScreenText(*dialogue);
  // The output code page belongs to the console and outlives the program, so a changed one would
  // garble whatever runs there next.
  EXPECT_EQ(GetConsoleOutputCP(), GetOEMCP());
}

TEST_F(ConsoleProgramsTest, WithoutAConsoleTheProgramsSaySoAndEndWithCode3) {
  WriteAll(In("DEMO.VLX"), Reference("DEMO.VLX"));
  // Standard input from a file: no console to take over.
  const std::wstring command = L"cmd /c \"\"" +
                               std::filesystem::path(WindowsPathOf(KB_PREVIEW_PROGRAM)).wstring() +
                               L"\" DEMO < DEMO.1 2> fehler.txt\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into its command line, so it gets a buffer of its own that can be
  // changed.
  std::wstring line = command;
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, In("").wstring().c_str(), &startup, &started));
  // If the time runs out, the exit code read next is 259 (still active), and the check for 3
  // fails.
  WaitForSingleObject(started.hProcess, 20000);
  DWORD code = 0;
  GetExitCodeProcess(started.hProcess, &code);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  EXPECT_EQ(code, 3ul);
  EXPECT_NE(ReadAll(In("fehler.txt")).find("braucht ein Konsolenfenster"), std::string::npos);
}

}  // namespace
}  // namespace kb
