/*
 * Checks saving, locking, file identity, names, binary reading and error texts against the real
 * Windows file system. The tests that touch the disk start with a ScratchFolder, which has to
 * outlive their other steps because the bare names they use are resolved in the current folder.
 * Save writes through WriteFileReplacing with its default options, Bytes reads back, and
 * WideNamesHere lists what is left in the folder, so a stray temporary or backup fails a test just
 * as wrong content does.
 */
#include "system/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/system_error.h"
#include "system/file_identity.h"
#include "system/file_lock.h"
#include "system/file_names.h"
#include "system/replace_file.h"
#include "system/windows/win32.h"
#include "testing/scratch_folder.h"

namespace kb {
namespace {

// The names in the current folder as Windows lists them, in UTF-16, sorted.
std::vector<std::wstring> WideNamesHere() {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(L"*", &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  // The order of a listing depends on the file system, so it is sorted to compare with fixed
  // lists.
  std::sort(names.begin(), names.end());
  return names;
}

// Saves the bytes as the file at path the way the template writer does.
SaveResult Save(const std::string& path, const std::string& bytes) {
  return WriteFileReplacing(path, bytes.data(), bytes.size());
}

// The bytes of a file, or nothing when it cannot be read.
std::string Bytes(const std::string& path) {
  // The marker text keeps a failed read from looking like an empty file in a comparison.
  return ReadSmallFile(path, 1 << 20).value_or("<unreadable>");
}

TEST(WindowsReplaceTest, TheFirstSaveMakesNoBackupAndTheNextKeepsTheOldFileAsNameBak) {
  ScratchFolder folder;
  ASSERT_TRUE(Save("TEST.VLX", "first"));
  // A backup is made only when a file is being replaced, and here the name was still free.
  EXPECT_EQ(WideNamesHere(), std::vector<std::wstring>{L"TEST.VLX"});
  ASSERT_TRUE(Save("TEST.VLX", "second"));
  EXPECT_EQ(Bytes("TEST.VLX"), "second");
  EXPECT_EQ(Bytes("TEST.BAK"), "first");
  ASSERT_TRUE(Save("TEST.VLX", "third"));
  // There is one backup name, so "second" has pushed out "first".
  EXPECT_EQ(Bytes("TEST.BAK"), "second");
  EXPECT_EQ(WideNamesHere(), (std::vector<std::wstring>{L"TEST.BAK", L"TEST.VLX"}));
}

TEST(WindowsReplaceTest, AFileTheWorkshopHoldsLockedIsReplacedAndCanBeLockedAgain) {
  ScratchFolder folder;
  ASSERT_TRUE(Save("TEST.VLX", "old"));
  FileLock lock;
  ASSERT_EQ(lock.Take("TEST.VLX"), FileLock::Result::kTaken);
  // The lock's open handle makes Windows refuse a plain rename over the name, so this save depends
  // on RenameFile moving the old file aside first.
  const SaveResult saved = Save("TEST.VLX", "new");
  ASSERT_TRUE(saved) << DescribeSystemError(saved.operation, saved.error);
  EXPECT_EQ(Bytes("TEST.VLX"), "new");
  EXPECT_EQ(Bytes("TEST.BAK"), "old");
  // Take first releases the handle on the old file, which is now TEST.BAK, then locks the new file
  // under the name.
  EXPECT_EQ(lock.Take("TEST.VLX"), FileLock::Result::kTaken);
  // The old file's name aside goes with the last handle on it.
  EXPECT_EQ(WideNamesHere(), (std::vector<std::wstring>{L"TEST.BAK", L"TEST.VLX"}));
  FileLock second;
  EXPECT_EQ(second.Take("TEST.VLX"), FileLock::Result::kHeldElsewhere);
}

TEST(WindowsReplaceTest, AReadOnlyTargetStaysAsItWasAndTheCauseIsGerman) {
  ScratchFolder folder;
  ASSERT_TRUE(Save("TEST.VLX", "old"));
  ASSERT_TRUE(::SetFileAttributesW(L"TEST.VLX", FILE_ATTRIBUTE_READONLY));
  const SaveResult saved = Save("TEST.VLX", "new");
  // CheckWritable sees the attribute before a temporary or a backup is made, which is why the
  // folder is unchanged below.
  EXPECT_EQ(saved.error, EACCES);
  // The literal is split because a hex escape would take the two f's that follow as further
  // digits.
  EXPECT_EQ(DescribeSystemError(saved.operation, saved.error),
            "\xc3\x96"
            "ffnen von TEST.VLX zum Schreiben: keine Berechtigung");
  EXPECT_EQ(Bytes("TEST.VLX"), "old");
  EXPECT_EQ(WideNamesHere(), std::vector<std::wstring>{L"TEST.VLX"});
  ::SetFileAttributesW(L"TEST.VLX", FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsReplaceTest, AFileAnotherProgramHoldsWithoutSharingIsInUse) {
  ScratchFolder folder;
  ASSERT_TRUE(Save("TEST.VLX", "old"));
  // Share mode 0 turns away other opens for reading, writing or deleting until this handle is
  // closed.
  const HANDLE held = ::CreateFileW(L"TEST.VLX", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // Cleared so that a value left by an earlier call cannot satisfy the check below.
  errno = 0;
  EXPECT_FALSE(OpenForReading("TEST.VLX").valid());
  EXPECT_EQ(errno, kFileInUse);
  EXPECT_EQ(SystemErrorCause(errno), "wird gerade von einem anderen Programm benutzt");
  // The save ends at CheckWritable's trial open, before anything is created.
  const SaveResult saved = Save("TEST.VLX", "new");
  EXPECT_FALSE(saved);
  ::CloseHandle(held);
  EXPECT_EQ(Bytes("TEST.VLX"), "old");
  EXPECT_EQ(WideNamesHere(), std::vector<std::wstring>{L"TEST.VLX"});
}

TEST(WindowsLockTest, ASecondHandleIsRefusedAndReadingStaysFree) {
  ScratchFolder folder;
  ScratchFolder::Write("A.VLX", "inhalt");
  FileLock first;
  FileLock second;
  ASSERT_EQ(first.Take("A.VLX"), FileLock::Result::kTaken);
  // The lock belongs to the handle, not to the process, so two FileLock objects in one test
  // collide as two programs would.
  EXPECT_EQ(second.Take("A.VLX"), FileLock::Result::kHeldElsewhere);
  EXPECT_EQ(Bytes("A.VLX"), "inhalt");  // the lock lies behind the file's end
  first.Release();
  EXPECT_EQ(second.Take("A.VLX"), FileLock::Result::kTaken);
}

TEST(WindowsIdentityTest, VolumeAndIndexChangeWithAReplaceAndStayWithARead) {
  ScratchFolder folder;
  ASSERT_TRUE(Save("A.VLX", "eins"));
  const std::optional<FileIdentity> first = IdentityOf("A.VLX");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 4);
  EXPECT_NE(first->modifiedNs, 0);
  Bytes("A.VLX");
  EXPECT_EQ(IdentityOf("A.VLX"), first);
  ASSERT_TRUE(Save("A.VLX", "zwei"));
  const std::optional<FileIdentity> replaced = IdentityOf("A.VLX");
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->device, first->device);
  // The name now stands for the former temporary, a different file with an index of its own.
  EXPECT_NE(replaced->inode, first->inode);
  // This needs a volume with hard links: where KeepBackup has to copy instead, the backup gets a
  // new index.
  EXPECT_EQ(IdentityOf("A.BAK")->inode, first->inode);  // the old file itself is the backup
}

TEST(WindowsNamesTest, Utf8NamesReachTheDiskAsTheirCharacters) {
  ScratchFolder folder;
  const std::string name = DiskPath("GR\x81N", ".3");  // GRüN.3 as the programs hold it
  // DiskPath also raises the case: the single byte for ü becomes Ü, two bytes in UTF-8.
  EXPECT_EQ(name, "GR\xc3\x9cN.3");
  ASSERT_TRUE(Save(name, "gruen"));
  ASSERT_TRUE(MakeFolder("\xc3\xa4rger"));  // ärger
  // Comparing in UTF-16 shows that each umlaut is stored as one character and not as its two UTF-8
  // bytes.
  EXPECT_EQ(WideNamesHere(), (std::vector<std::wstring>{L"GR\u00dcN.3", L"\u00e4rger"}));
  std::optional<std::vector<std::string>> entries = FolderEntries(".");
  ASSERT_TRUE(entries);
  std::sort(entries->begin(), entries->end());
  EXPECT_EQ(*entries, (std::vector<std::string>{"GR\xc3\x9cN.3", "\xc3\xa4rger"}));
  EXPECT_EQ(Bytes("GR\xc3\x9cN.3"), "gruen");
  EXPECT_EQ(KindAt("\xc3\xa4rger"), FileKind::kFolder);
  // Found in the case it has on disk, whatever case the name is asked for in.
  EXPECT_EQ(ScreenDiskPath("gr\x81n", 3), "GR\xc3\x9cN.3");
  // ÄRGER comes back as ärger and GRüN.3 as GRÜN.3, so folder and file both take their case from
  // the disk.
  EXPECT_EQ(ShownName("\x8eRGER/GR\x81N.3"), "\xc3\xa4rger/GR\xc3\x9cN.3");
}

TEST(WindowsFilesTest, ReadsAreBinaryWithLineEndsAndByte26AsTheyAre) {
  ScratchFolder folder;
  // The count is needed because the literal holds a NUL, where a plain string would end; nine
  // bytes reach up to and including it. Text mode would shorten the line ends and stop at byte 26.
  const std::string bytes("a\r\nb\x1a\r\n\x1a\0z", 9);
  ASSERT_TRUE(Save("BIN.1", bytes));
  EXPECT_EQ(ReadSmallFile("BIN.1", 100), bytes);
  const FileHandle file = OpenForReading("BIN.1");
  ASSERT_TRUE(file.valid());
  FileStatus status;
  ASSERT_TRUE(StatusOf(file, status));
  EXPECT_EQ(status.kind, FileKind::kRegular);
  EXPECT_EQ(status.size, bytes.size());
  char got[16] = {};
  EXPECT_EQ(ReadSome(file, got, sizeof got), 9);
  // The first read took all nine bytes, so this one starts at the end, which ReadSome reports as 0
  // and not as -1.
  EXPECT_EQ(ReadSome(file, got, sizeof got), 0);
}

TEST(WindowsFilesTest, DevicesAreNoFiles) {
  ScratchFolder folder;
  // NUL can be opened, so it is not kMissing, but its handle is not of the disk type.
  EXPECT_EQ(KindAt("NUL"), FileKind::kOther);
  // Reading NUL would give no bytes, so the refusal has to differ from an empty file's content.
  EXPECT_EQ(ReadSmallFile("NUL", 100), std::nullopt);
}

TEST(WindowsErrorsTest, TheUsualWindowsErrorsHaveGermanCauses) {
  // Each row passes through two steps, ErrnoFor to a number and SystemErrorCause to a text. The
  // last row has no text of its own, so its number must survive both.
  const struct {
    DWORD error;
    const char* cause;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, "Datei oder Verzeichnis nicht gefunden"},
      {ERROR_PATH_NOT_FOUND, "Datei oder Verzeichnis nicht gefunden"},
      {ERROR_ACCESS_DENIED, "keine Berechtigung"},
      {ERROR_SHARING_VIOLATION, "wird gerade von einem anderen Programm benutzt"},
      {ERROR_LOCK_VIOLATION, "ist von einem anderen Programm gesperrt"},
      {ERROR_DISK_FULL, "kein Platz mehr auf dem Datentr\xc3\xa4ger"},
      {ERROR_HANDLE_DISK_FULL, "kein Platz mehr auf dem Datentr\xc3\xa4ger"},
      {ERROR_INVALID_NAME, "ist unter Windows kein zul\xc3\xa4ssiger Dateiname"},
      {ERROR_WRITE_PROTECT, "Dateisystem ist schreibgesch\xc3\xbctzt"},
      {ERROR_NOT_READY, "Laufwerk nicht bereit"},
      {ERROR_BAD_NETPATH, "Netzwerkpfad nicht erreichbar"},
      {ERROR_FILENAME_EXCED_RANGE, "Name zu lang"},
      {ERROR_ALREADY_EXISTS, "ist schon vorhanden"},
      {ERROR_DIR_NOT_EMPTY, "Verzeichnis ist nicht leer"},
      {ERROR_NOT_SAME_DEVICE, "liegt auf einem anderen Dateisystem"},
      {ERROR_CRC, "Ein-/Ausgabefehler"},
      {1234, "Windows-Fehler 1234"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SystemErrorCause(win32::ErrnoFor(c.error)), c.cause) << c.error;
}

TEST(WindowsErrorsTest, ANameWindowsRefusesIsAGermanCauseWhereverItIsUsed) {
  ScratchFolder folder;
  const SaveResult saved = Save("a?b", "x");
  // FindTarget meets the name first; if it reported ENOENT, the save would go on as for a new
  // file.
  EXPECT_EQ(saved.error, kNameNotAllowed);
  EXPECT_FALSE(OpenForReading("a|b").valid());
  EXPECT_EQ(errno, kNameNotAllowed);
  EXPECT_EQ(WideNamesHere(), std::vector<std::wstring>{});
  // The byte FF occurs nowhere in UTF-8, so this name has no UTF-16 form to hand to Windows.
  EXPECT_FALSE(OpenForReading("broken \xff utf-8").valid());
  EXPECT_EQ(errno, kNameNotAllowed);
}

}  // namespace
}  // namespace kb
