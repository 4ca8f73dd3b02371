/*
 * Exercises opening, keeping, discarding and saving a template against real files, comparing file
 * bytes, folder contents and the German messages. Tests generally build DEMO.VLX, and often
 * DEMO.SAV, in a fresh ScratchFolder, call OpenTemplate, and then drive a TemplateDocument through
 * SaveTemplate or KeepEdit. The OpenedTemplate carries state between those calls, above all
 * ownKept, which decides whether a DEMO.SAV may be replaced or removed. The relative names and
 * FolderNames rely on the scratch folder being the current folder while it lives.
 */
#include "workshop/open.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "testing/file_permissions.h"
#include "testing/sample_records.h"
#include "testing/scratch_folder.h"
#include "workshop/edits.h"

namespace kb {
namespace {

// Copies the record's whole memory rather than its fields, so a comparison also notices a change
// in bytes that the workshop does not show.
std::vector<uint8_t> Bytes(const TemplateRecord& record) {
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  return {p, p + sizeof record};
}

// The record part of a kept edit's file: its bytes after the header.
std::vector<uint8_t> KeptRecordBytes(const std::string& path) {
  const std::vector<uint8_t> bytes = ScratchFolder::Read(path);
  // A file shorter than the header comes back whole, which keeps the iterator arithmetic below in
  // range; the comparison with a full record then fails visibly.
  if (bytes.size() < kKeptEditHeaderSize) return bytes;
  return {bytes.begin() + static_cast<std::ptrdiff_t>(kKeptEditHeaderSize), bytes.end()};
}

// The names in the current folder, sorted.
std::set<std::string> FolderNames() {
  // Folders count as names too, and comparing the full set catches a leftover temporary or backup
  // file that a check for one name would miss.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename().string());
  return names;
}

// Where the entry of situation s, window w starts in the record's bytes.
size_t EntryOffset(int s, int w) {
  // Both numbers count from 1, and a situation has room for ten windows whether or not it uses
  // them. With 12-byte entries, situation 2, window 1 starts at 1189 + 10 * 12 = 1309, and
  // situation 3, window 1 at 1189 + 20 * 12 = 1429.
  return 1189 + static_cast<size_t>((s - 1) * 10 + (w - 1)) * sizeof(WindowLayout);
}

// The offsets where two byte strings of the same length differ.
std::vector<size_t> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  std::vector<size_t> offsets;
  // Stops at the end of the shorter string, so a difference in length goes unreported and callers
  // must check that separately. The offsets come out ascending, which is the order an expected
  // list has to follow.
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) offsets.push_back(i);
  return offsets;
}

// A sound template for three users whose every byte the workshop does not show holds junk:
// behind the texts' lengths, in Reserved, in the windows above MaxUsers and above each situation.
TemplateRecord JunkFilledRecord() {
  TemplateRecord record = SoundRecord(3);
  auto* p = reinterpret_cast<uint8_t*>(&record);
  // The sound bytes must be copied before the loop overwrites them, because the values in use are
  // restored from here.
  std::vector<uint8_t> original(p, p + sizeof record);
  // As 131 is odd, the pattern runs through all 256 byte values before it repeats: offsets 0, 1
  // and 2 get 17, 148 and 23.
  for (size_t i = 0; i < sizeof record; ++i) p[i] = static_cast<uint8_t>(i * 131 + 17);
  // Back in place: the text lengths and their texts, the head's values, the windows in use.
  record.Description[0] = 11;
  // Byte 0 is the text's length, so only the 11 bytes after it count as text; offsets 12 to 79
  // keep their junk.
  std::memcpy(record.Description.data() + 1, original.data() + 1, 11);
  // These five bytes include MaxUsers at offset 82. Left as junk it would be 7, and the record
  // would no longer be one for three users.
  std::memcpy(p + 80, original.data() + 80, 5);
  record.StatusText[0] = 19;
  std::memcpy(record.StatusText.data() + 1, original.data() + 86, 19);
  // Restores 1 + 2 + 3 = 6 entries. Situation 2, window 3, for example, stays junk, as do all
  // situations from 4 on.
  for (int s = 1; s <= 3; ++s)
    for (int w = 1; w <= s; ++w)
      std::memcpy(p + EntryOffset(s, w), original.data() + EntryOffset(s, w), 12);
  return record;
}

// Junk in the bytes that are not shown must neither make OpenTemplate refuse the file nor be
// tidied up on the way into opened.record.
TEST(WorkshopOpenTest, OpensASoundTemplateAndWritesNothing) {
  ScratchFolder folder;
  const TemplateRecord record = JunkFilledRecord();
  WriteRecordFile("DEMO.VLX", record);
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
  EXPECT_EQ(Bytes(opened.record), Bytes(record));
  EXPECT_EQ(opened.name, "DEMO");
  EXPECT_EQ(opened.templatePath, "DEMO.VLX");
  EXPECT_EQ(opened.keptPath, "DEMO.SAV");
  EXPECT_FALSE(opened.keptEdit.has_value());
  EXPECT_EQ(FolderNames(), std::set<std::string>{"DEMO.VLX"});
}

TEST(WorkshopOpenTest, RefusesAMissingShortLongOrUnusableTemplate) {
  struct Case {
    const char* what;
    std::string bytes;  // the file's bytes; "-" for no file, "/" for a folder
    std::string says;
  };
  TemplateRecord record = SoundRecord(3);
  const std::string sound(reinterpret_cast<const char*>(&record), sizeof record);
  // Works on a copy of the sound bytes, so the cases stay independent. Offset 82 is MaxUsers, an
  // unsigned byte: 255 has to be reported as 255, not as -1.
  auto withMaxUsers = [&](int maxUsers) {
    std::string bytes = sound;
    bytes[82] = static_cast<char>(maxUsers);
    return bytes;
  };
  // The size messages give the real length even far beyond a record: 2389 + 5000 = 7389. For
  // MaxUsers the cases sit just outside the allowed range, at 1 and 11, and at the ends of a byte,
  // 0 and 255.
  const std::vector<Case> cases = {
      {"missing", "-", "Kann DEMO.VLX nicht öffnen"},
      {"a folder", "/", "DEMO.VLX ist keine gewöhnliche Datei."},
      {"empty", "", "DEMO.VLX ist unbrauchbar: 0 statt 2389 Bytes."},
      {"one byte short", sound.substr(1), "DEMO.VLX ist unbrauchbar: 2388 statt 2389 Bytes."},
      {"one byte long", sound + "x", "DEMO.VLX ist unbrauchbar: 2390 statt 2389 Bytes."},
      {"far too long", sound + std::string(5000, 'x'),
       "DEMO.VLX ist unbrauchbar: 7389 statt 2389 Bytes."},
      {"MaxUsers 0", withMaxUsers(0), "DEMO.VLX ist unbrauchbar: MaxUsers ist 0"},
      {"MaxUsers 1", withMaxUsers(1), "MaxUsers ist 1, erlaubt sind 2 bis 10."},
      {"MaxUsers 11", withMaxUsers(11), "MaxUsers ist 11, erlaubt sind 2 bis 10."},
      {"MaxUsers 255", withMaxUsers(255), "MaxUsers ist 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    if (c.bytes == "/")
      std::filesystem::create_directory("DEMO.VLX");
    else if (c.bytes != "-")
      ScratchFolder::Write("DEMO.VLX", c.bytes);
    // Taken after the case's file or folder is in place, so the comparison at the end shows that a
    // refused open adds, renames and removes nothing.
    const std::set<std::string> before = FolderNames();
    OpenedTemplate opened;
    std::string problem;
    EXPECT_FALSE(OpenTemplate("DEMO", opened, problem));
    // Looks for the phrase anywhere in the message, since some cases give only its beginning and
    // others only its end; the missing file's message goes on after the expected part.
    EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    EXPECT_EQ(FolderNames(), before);
  }
}

TEST(WorkshopOpenTest, OffersAKeptEditOnlyWhenItIsUsableAndDifferent) {
  const TemplateRecord record = SoundRecord(3);
  // The arguments after the record are situation, window, rows and columns: window 3 of situation
  // 3 goes 2 down and 5 across.
  const TemplateRecord moved = MoveWindow(record, 3, 3, 2, 5);
  const std::string movedBytes(reinterpret_cast<const char*>(&moved), sizeof moved);
  struct Case {
    const char* what;
    std::string kept;  // NAME.SAV's bytes; "-" for none
    bool offered;
  };
  std::string otherMaxUsers = movedBytes;
  otherMaxUsers[82] = 5;
  std::string badMaxUsers = movedBytes;
  badMaxUsers[82] = 12;
  // These files have no header. At exactly 2389 bytes without the magic, ReadKeptEditFile takes
  // the content as a bare record, and then MaxUsers decides: 5 is offered, 12 is broken. The one
  // cut to 2000 bytes is treated as a headered file instead and fails on the missing magic.
  const std::vector<Case> cases = {
      {"none", "-", false},
      {"the same bytes", std::string(reinterpret_cast<const char*>(&record), sizeof record), false},
      {"a moved window", movedBytes, true},
      {"another number of users", otherMaxUsers, true},
      {"cut short", movedBytes.substr(0, 2000), false},
      {"MaxUsers 12", badMaxUsers, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    WriteRecordFile("DEMO.VLX", record);
    if (c.kept != "-") ScratchFolder::Write("DEMO.SAV", c.kept);
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
    // Has to be an ASSERT: the block below dereferences keptEdit, which must not happen when it is
    // empty.
    ASSERT_EQ(opened.keptEdit.has_value(), c.offered);
    if (c.offered) {
      const TemplateRecord& kept = *opened.keptEdit;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&kept), sizeof kept), c.kept);
    }
    // A kept edit is only offered beside the template's record; opening must not put it in that
    // record's place.
    EXPECT_EQ(Bytes(opened.record), Bytes(record));
  }
}

TEST(WorkshopOpenTest, AnInterruptedEditIsKeptContinuedAndSaved) {
  ScratchFolder folder;
  const TemplateRecord original = JunkFilledRecord();
  WriteRecordFile("DEMO.VLX", original);
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
  TemplateDocument document(opened.record);
  document.Apply(ResizeWindow(document.Record(), 2, 2, 3, 3));

  // No DEMO.SAV exists yet, so nothing has to be moved aside. The bytes written are remembered in
  // ownKept, which the second keep further down depends on.
  KeptEditResult kept = KeepEdit(document.Record(), opened);
  EXPECT_TRUE(kept.ok);
  EXPECT_EQ(kept.message,
            "Kulissenbau-Werkstatt: Die ungespeicherten Änderungen stehen in DEMO.SAV; beim "
            "nächsten Start kann die Arbeit dort fortgesetzt werden.");
  EXPECT_EQ(KeptRecordBytes("DEMO.SAV"), Bytes(document.Record()));
  EXPECT_EQ(ScratchFolder::Read("DEMO.VLX"), Bytes(original));
  // A second interruption replaces the kept edit and keeps no earlier one.
  document.Apply(MoveWindow(document.Record(), 2, 2, 1, 0));
  kept = KeepEdit(document.Record(), opened);
  EXPECT_TRUE(kept.ok);
  EXPECT_EQ(KeptRecordBytes("DEMO.SAV"), Bytes(document.Record()));
  // The second keep finds exactly the bytes in ownKept on disk and replaces them. Had the file not
  // been recognised as the run's own, it would have been moved to DEMO.SAV.1 and shown up here.
  EXPECT_EQ(FolderNames(), (std::set<std::string>{"DEMO.SAV", "DEMO.VLX"}));

  // The next start offers it; continuing and saving writes it as the template.
  OpenedTemplate again;
  ASSERT_TRUE(OpenTemplate("DEMO", again, problem)) << problem;
  ASSERT_TRUE(again.keptEdit.has_value());
  // DEMO.VLX has not been written since, so its fingerprint still equals the one in the header of
  // DEMO.SAV.
  EXPECT_EQ(again.keptOrigin, KeptEditOrigin::kThisTemplate);
  EXPECT_EQ(Bytes(*again.keptEdit), Bytes(document.Record()));
  // Built from the template's record and the continued one, so the document counts as modified
  // before any further edit is applied.
  TemplateDocument continued(again.record, *again.keptEdit);
  // Must come before SaveTemplate. Without it ownKept is empty, the save treats DEMO.SAV as
  // somebody else's, and the file stays.
  TakeOverKeptEdit(again);
  EXPECT_TRUE(continued.Modified());
  ASSERT_TRUE(SaveTemplate(continued, again, problem)) << problem;
  EXPECT_FALSE(continued.Modified());
  EXPECT_EQ(ScratchFolder::Read("DEMO.VLX"), Bytes(document.Record()));
  EXPECT_FALSE(std::filesystem::exists("DEMO.SAV")) << "the saved template replaces it";
  EXPECT_EQ(ScratchFolder::Read("DEMO.BAK"), Bytes(original));

  OpenedTemplate third;
  ASSERT_TRUE(OpenTemplate("DEMO", third, problem)) << problem;
  EXPECT_FALSE(third.keptEdit.has_value());
}

TEST(WorkshopOpenTest, AKeptEditThatCannotBeWrittenSaysSo) {
  ScratchFolder folder;
  // KeepEdit moves only regular files out of the way, so this folder stays where it is and the
  // failure comes from the write itself.
  std::filesystem::create_directories("DEMO.SAV/inside");
  OpenedTemplate opened;
  // Filled in by hand because OpenTemplate would treat a folder named DEMO.SAV as a broken kept
  // edit and rename it before KeepEdit could meet it.
  opened.name = "DEMO";
  opened.keptPath = "DEMO.SAV";
  const KeptEditResult kept = KeepEdit(SoundRecord(3), opened);
  EXPECT_FALSE(kept.ok);
  // A search from the end limited to position 0 is a test for the beginning; the system's own
  // error text follows and differs between platforms.
  EXPECT_EQ(kept.message.rfind("Kulissenbau-Werkstatt: Die ungespeicherten Änderungen sind "
                               "verloren. DEMO.SAV konnte nicht geschrieben werden: ",
                               0),
            0u)
      << kept.message;
  EXPECT_TRUE(std::filesystem::is_directory("DEMO.SAV/inside"));
}

TEST(WorkshopOpenTest, DiscardingRemovesTheRunsOwnKeptEditOnly) {
  const TemplateRecord record = SoundRecord(3);
  // The two files differ in the moved window and in the time, 1 against 2, so FileHolds can tell
  // them apart although both belong to the same template.
  const std::string offered =
      KeptEditBytes(MoveWindow(record, 2, 2, 1, 1), FingerprintOf(record), 1);
  const std::string other = KeptEditBytes(MoveWindow(record, 2, 1, 1, 1), FingerprintOf(record), 2);
  const struct {
    const char* what;
    bool takenOver;
    const std::string* meanwhile;  // what another workshop wrote as DEMO.SAV since the start
    bool removed;
  } cases[] = {
      {"taken over", true, nullptr, true},
      {"set aside", false, nullptr, false},
      {"taken over, then written by another workshop", true, &other, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    WriteRecordFile("DEMO.VLX", record);
    ScratchFolder::Write("DEMO.SAV", offered);
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
    if (c.takenOver) TakeOverKeptEdit(opened);
    // Written after opening and taking over, so ownKept still has the offered bytes while the disk
    // has others. DiscardKeptEdit compares the contents, not just the name, and must leave this
    // file.
    if (c.meanwhile) ScratchFolder::Write("DEMO.SAV", *c.meanwhile);
    EXPECT_TRUE(DiscardKeptEdit(opened, problem)) << problem;
    const std::set<std::string> left = c.removed ? std::set<std::string>{"DEMO.VLX"}
                                                 : std::set<std::string>{"DEMO.SAV", "DEMO.VLX"};
    EXPECT_EQ(FolderNames(), left);
    // After a removal ownKept is empty, and in the other cases the file is still not the run's
    // own; both ways the call returns true without touching the disk.
    EXPECT_TRUE(DiscardKeptEdit(opened, problem)) << "nothing left to remove is fine too";
  }
}

TEST(WorkshopOpenTest, TheOlderKeptEditsBesideNameSavAreFoundInTheOrderOfTheirNumbers) {
  // A name counts only when DEMO.SAV. is followed by digits alone, so an empty ending, x1, 1a and
  // kaputt.2 are passed over. Sorting goes by value: as text, 10 would come before 2. With a
  // folder in the name only that folder is searched, and its prefix is put back on the results.
  const struct {
    const char* what;
    std::vector<std::string> files;
    std::string name;
    std::vector<std::string> older;
    std::string line;
  } cases[] = {
      {"none",
       {"DEMO.SAV", "DEMO.SAV.kaputt", "DEMO.SAV.x1", "DEMO.SAV.", "OTHER.SAV.1"},
       "DEMO",
       {},
       ""},
      {"one",
       {"DEMO.SAV.1", "DEMO.SAV.kaputt.2"},
       "DEMO",
       {"DEMO.SAV.1"},
       "Ältere ungespeicherte Änderungen liegen in DEMO.SAV.1."},
      {"by number, not by name",
       {"DEMO.SAV.10", "DEMO.SAV.2", "DEMO.SAV.1", "DEMO.SAV.1a"},
       "DEMO",
       {"DEMO.SAV.1", "DEMO.SAV.2", "DEMO.SAV.10"},
       "Ältere ungespeicherte Änderungen liegen in DEMO.SAV.1 bis DEMO.SAV.10."},
      {"in a folder",
       {"vorlagen/DEMO.SAV.1", "DEMO.SAV.2"},
       "vorlagen/DEMO",
       {"vorlagen/DEMO.SAV.1"},
       "Ältere ungespeicherte Änderungen liegen in vorlagen/DEMO.SAV.1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    std::filesystem::create_directory("vorlagen");
    WriteRecordFile(c.name + ".VLX", SoundRecord(3));
    // The content does not matter for the numbered files, which are found by name alone. DEMO.SAV
    // itself is broken with it and gets moved to a kaputt name, which must not appear in the list
    // either.
    for (const std::string& file : c.files) ScratchFolder::Write(file, "alt");
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate(c.name, opened, problem)) << problem;
    EXPECT_EQ(opened.olderKept, c.older);
    // The line names just the first and the last file, so the three files 1, 2 and 10 read as 1 to
    // 10.
    EXPECT_EQ(OlderKeptLine(opened.olderKept), c.line);
  }
}

TEST(WorkshopSaveTest, AnUnchangedTemplateIsSavedByteForByte) {
  ScratchFolder folder;
  // Junk in the unused bytes makes a save that rebuilds the record from its visible values fail
  // here. SaveTemplate writes even though the document has no changes.
  const TemplateRecord original = JunkFilledRecord();
  WriteRecordFile("DEMO.VLX", original);
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
  TemplateDocument document(opened.record);
  ASSERT_TRUE(SaveTemplate(document, opened, problem)) << problem;
  EXPECT_EQ(ScratchFolder::Read("DEMO.VLX"), Bytes(original));
}

TEST(WorkshopSaveTest, OnlyTheBytesOfTheChangedValuesDiffer) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything, not even entry; they
    // have to repeat the situation and window numbers.
    TemplateRecord (*edit)(const TemplateRecord&);
    std::vector<size_t> changed;
  };
  const size_t entry = EntryOffset(2, 1);
  // With entry at 1309, moving down changes offsets 1310 and 1312 and also 1317, because the name
  // field travels with its window; moving the field alone changes only 1317. Resizing changes 1311
  // and 1312. Copying into situation 3 adds the same three places counted from 1429.
  const std::vector<Case> cases = {
      {"a window moved down",
       [](const TemplateRecord& r) { return MoveWindow(r, 2, 1, 2, 0); },
       {entry + 1, entry + 3, entry + 8}},
      {"a window resized",
       [](const TemplateRecord& r) { return ResizeWindow(r, 2, 1, 1, 1); },
       {entry + 2, entry + 3}},
      {"a name field moved up",
       [](const TemplateRecord& r) { return MoveNameField(r, 2, 1, -1, 0); },
       {entry + 8}},
      {"a window moved and copied into the next situation",
       [](const TemplateRecord& r) { return CopyPreviousSituation(MoveWindow(r, 2, 1, 2, 0), 3); },
       {entry + 1, entry + 3, entry + 8, EntryOffset(3, 1) + 1, EntryOffset(3, 1) + 3,
        EntryOffset(3, 1) + 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    const TemplateRecord original = JunkFilledRecord();
    WriteRecordFile("DEMO.VLX", original);
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
    TemplateDocument document(opened.record);
    // Calculated apart from the document, so the saved file is compared with the edit's own result
    // and not with what the document made of it.
    const TemplateRecord changed = c.edit(document.Record());
    document.Apply(changed);
    ASSERT_TRUE(SaveTemplate(document, opened, problem)) << problem;
    const std::vector<uint8_t> saved = ScratchFolder::Read("DEMO.VLX");
    EXPECT_EQ(saved, Bytes(changed));
    // The equality just before also establishes that the lengths match, which Differences does not
    // check.
    EXPECT_EQ(Differences(Bytes(original), saved), c.changed);
    EXPECT_EQ(ScratchFolder::Read("DEMO.BAK"), Bytes(original));
  }
}

TEST(WorkshopSaveTest, AFailedSaveSaysWhyAndStaysModified) {
  ScratchFolder folder;
  TemplateDocument document(SoundRecord(3));
  document.Apply(MoveWindow(document.Record(), 2, 1, 1, 0));
  OpenedTemplate opened;
  // The folder FEHLT does not exist, so the write cannot succeed. SaveTemplate works out its path
  // from this name and does not use templatePath, which stays empty here.
  opened.name = "FEHLT/DEMO";
  opened.keptPath = KeptEditPath(opened.name);
  std::string problem;
  EXPECT_FALSE(SaveTemplate(document, opened, problem));
  EXPECT_EQ(problem.rfind("FEHLT/DEMO.VLX konnte nicht geschrieben werden: ", 0), 0u) << problem;
  // The failed write returns before MarkSaved and before the kept edit is discarded, so the work
  // still counts as unsaved.
  EXPECT_TRUE(document.Modified());
  EXPECT_TRUE(FolderNames().empty());
}

// The bytes of a record as a string.
std::string BytesText(const TemplateRecord& record) {
  // The length is passed explicitly, so zero bytes inside the record do not end the string.
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

TEST(KeptEditReadTest, NameSavIsOfferedForItsOwnTemplateAndSaysWhereItComesFrom) {
  const TemplateRecord record = SoundRecord(3);
  const TemplateRecord moved = MoveWindow(record, 3, 3, 2, 5);
  TemplateRecord other = record;
  // One changed byte is enough to give this record another hash, while its size stays the same.
  other.StatusForeground = 4;
  const TemplateFingerprint own = FingerprintOf(record);
  struct Case {
    const char* what;
    std::string kept;
    bool offered;
    KeptEditOrigin origin;
  };
  // A difference in either half of the fingerprint makes the origin an older template, hence the
  // case with only the size raised by one. Where nothing is offered the origin is not compared: a
  // kept record equal to the template's is taken as the run's own, with or without a header.
  const std::vector<Case> cases = {
      {"made from this template", KeptEditBytes(moved, own, 1700000000), true,
       KeptEditOrigin::kThisTemplate},
      {"made from another template", KeptEditBytes(moved, FingerprintOf(other), 1), true,
       KeptEditOrigin::kOlderTemplate},
      {"made from a template of another size", KeptEditBytes(moved, {own.size + 1, own.hash}, 1),
       true, KeptEditOrigin::kOlderTemplate},
      {"the headerless form", BytesText(moved), true, KeptEditOrigin::kUnknown},
      {"the template's own bytes", KeptEditBytes(record, own, 1), false,
       KeptEditOrigin::kThisTemplate},
      {"the headerless form of the template's bytes", BytesText(record), false,
       KeptEditOrigin::kThisTemplate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    WriteRecordFile("DEMO.VLX", record);
    ScratchFolder::Write("DEMO.SAV", c.kept);
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
    EXPECT_EQ(opened.fingerprint, own);
    ASSERT_EQ(opened.keptEdit.has_value(), c.offered);
    if (c.offered) {
      EXPECT_EQ(Bytes(*opened.keptEdit), Bytes(moved));
      EXPECT_EQ(opened.keptOrigin, c.origin);
    }
    EXPECT_EQ(opened.brokenKeptNotice, "");
    EXPECT_EQ(opened.brokenKeptReport, "");
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"DEMO.SAV", "DEMO.VLX"}));
    const std::vector<uint8_t> kept(c.kept.begin(), c.kept.end());
    EXPECT_EQ(ScratchFolder::Read("DEMO.SAV"), kept);
  }
}

TEST(KeptEditReadTest, ABrokenNameSavIsNamedAndMovedAside) {
  const TemplateRecord record = SoundRecord(3);
  const TemplateRecord moved = MoveWindow(record, 3, 3, 2, 5);
  const std::string good = KeptEditBytes(moved, FingerprintOf(record), 1);
  auto changed = [](std::string bytes, size_t at, char value) {
    bytes[at] = value;
    return bytes;
  };
  // Byte 82 of the record lies at 36 + 82 = 118 in the file with its header.
  const std::string badUsers = changed(good, kKeptEditHeaderSize + 82, 12);
  struct Case {
    const char* what;
    std::string kept;  // "/" for a folder
    std::string why;
  };
  // The reasons follow the order of the checks: magic, room for a header, version, full size,
  // record. An empty file therefore lacks the magic, whereas 20 bytes with the magic intact give a
  // size, against 36 + 2389 = 2425. Changing byte 7 shows that the closing zero of the magic is
  // compared too, and byte 8 is the lowest byte of the version, so 2 there reads as version 2.
  const std::vector<Case> cases = {
      {"empty", "", "keine Datei der Werkstatt, die Kennung fehlt"},
      {"another magic", changed(good, 0, 'X'), "keine Datei der Werkstatt, die Kennung fehlt"},
      {"the last byte of the magic", changed(good, 7, 1),
       "keine Datei der Werkstatt, die Kennung fehlt"},
      {"another version", changed(good, 8, 2), "Fassung 2 statt 1"},
      {"cut short in the header", good.substr(0, 20), "20 statt 2425 Bytes"},
      {"cut short in the record", good.substr(0, 2000), "2000 statt 2425 Bytes"},
      {"one byte long", good + "x", "2426 statt 2425 Bytes"},
      {"MaxUsers 12", badUsers, "MaxUsers ist 12, erlaubt sind 2 bis 10"},
      {"headerless with MaxUsers 12", badUsers.substr(kKeptEditHeaderSize),
       "MaxUsers ist 12, erlaubt sind 2 bis 10"},
      {"a folder", "/", "keine gewöhnliche Datei"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    WriteRecordFile("DEMO.VLX", record);
    if (c.kept == "/")
      std::filesystem::create_directory("DEMO.SAV");
    else
      ScratchFolder::Write("DEMO.SAV", c.kept);
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
    EXPECT_FALSE(opened.keptEdit.has_value());
    EXPECT_EQ(opened.brokenKeptNotice, "DEMO.SAV ist unbrauchbar und heißt jetzt DEMO.SAV.kaputt.");
    // The reason must stand before the bracket without a full stop; NoteBrokenKeptEdit drops one
    // where the text ends with it.
    EXPECT_EQ(opened.brokenKeptReport, "Kulissenbau-Werkstatt: DEMO.SAV war unbrauchbar (" + c.why +
                                           ") und heißt jetzt DEMO.SAV.kaputt.");
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"DEMO.SAV.kaputt", "DEMO.VLX"}));
    // A folder is renamed like a file but has no bytes to read back.
    if (c.kept != "/") {
      EXPECT_EQ(ScratchFolder::Read("DEMO.SAV.kaputt"),
                std::vector<uint8_t>(c.kept.begin(), c.kept.end()));
    }
  }
}

TEST(KeptEditReadTest, AnUnreadableNameSavIsNamedAndMovedAside) {
  ScratchFolder folder;
  WriteRecordFile("DEMO.VLX", SoundRecord(3));
  // The content is a usable edit that differs from the template, so the missing read permission is
  // the only thing that can make it count as broken.
  ScratchFolder::Write("DEMO.SAV", KeptEditBytes(SoundRecord(4), FingerprintOf(SoundRecord(3)), 1));
  std::filesystem::permissions("DEMO.SAV", std::filesystem::perms::none);
  const test::FilePermissionsObeyed obeyed;
  if (!obeyed.Obeyed()) GTEST_SKIP() << "root reads files without permission";
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
  EXPECT_FALSE(opened.keptEdit.has_value());
  EXPECT_EQ(opened.brokenKeptNotice, "DEMO.SAV ist unbrauchbar und heißt jetzt DEMO.SAV.kaputt.");
  EXPECT_TRUE(opened.brokenKeptReport.starts_with(
      "Kulissenbau-Werkstatt: DEMO.SAV war unbrauchbar (nicht lesbar: "))
      << opened.brokenKeptReport;
  // Renaming needs rights on the folder, not on the file, so even a file nobody may read can be
  // moved aside.
  EXPECT_EQ(FolderNames(), (std::set<std::string>{"DEMO.SAV.kaputt", "DEMO.VLX"}));
}

TEST(KeptEditReadTest, ASecondBrokenNameSavDoesNotReplaceTheFirst) {
  ScratchFolder folder;
  WriteRecordFile("DEMO.VLX", SoundRecord(3));
  const std::vector<std::string> broken = {"erste", "zweite", "dritte"};
  // The first free name has no number, so counting starts at 2 with the second file.
  const std::vector<std::string> aside = {"DEMO.SAV.kaputt", "DEMO.SAV.kaputt.2",
                                          "DEMO.SAV.kaputt.3"};
  for (size_t i = 0; i < broken.size(); ++i) {
    ScratchFolder::Write("DEMO.SAV", broken[i]);
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
    EXPECT_EQ(opened.brokenKeptNotice,
              "DEMO.SAV ist unbrauchbar und heißt jetzt " + aside[i] + ".");
  }
  // Read back only after all three rounds, so a later move that overwrote an earlier file would be
  // noticed.
  for (size_t i = 0; i < broken.size(); ++i)
    EXPECT_EQ(ScratchFolder::Read(aside[i]),
              std::vector<uint8_t>(broken[i].begin(), broken[i].end()));
  EXPECT_FALSE(std::filesystem::exists("DEMO.SAV"));
}

TEST(KeptEditReadTest, ABrokenNameSavInAReadOnlyFolderStaysAndSaysSo) {
  ScratchFolder folder;
  WriteRecordFile("DEMO.VLX", SoundRecord(3));
  ScratchFolder::Write("DEMO.SAV", "kaputt");
  const auto writable = std::filesystem::status(".").permissions();
  // Reading and entering the folder still work, so both files can be opened; only changes to its
  // entries, such as the rename, are refused.
  std::filesystem::permissions(
      ".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  OpenedTemplate opened;
  std::string problem;
  {
    const test::FilePermissionsObeyed obeyed;
    if (obeyed.Obeyed()) {
      ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
    }
  }
  // Restored before the skip and the checks below, so that the folder can be changed again
  // whichever way the test ends.
  std::filesystem::permissions(".", writable);
  // OpenTemplate fills opened only on success, so an empty name means that the call above was left
  // out.
  if (opened.name.empty()) GTEST_SKIP() << "root renames in any folder";
  EXPECT_EQ(opened.brokenKeptNotice, "DEMO.SAV ist unbrauchbar und ließ sich nicht umbenennen.");
  EXPECT_TRUE(opened.brokenKeptReport.starts_with(
      "Kulissenbau-Werkstatt: DEMO.SAV ist unbrauchbar (keine Datei der Werkstatt, die Kennung "
      "fehlt). DEMO.SAV konnte nicht in DEMO.SAV.kaputt umbenannt werden: "))
      << opened.brokenKeptReport;
  EXPECT_EQ(FolderNames(), (std::set<std::string>{"DEMO.SAV", "DEMO.VLX"}));
  EXPECT_EQ(ScratchFolder::Read("DEMO.SAV"), (std::vector<uint8_t>{'k', 'a', 'p', 'u', 't', 't'}));
}

TEST(KeptEditWriteTest, NameSavCarriesTheTemplatesFingerprintAndTheTime) {
  ScratchFolder folder;
  const TemplateRecord original = SoundRecord(3);
  WriteRecordFile("DEMO.VLX", original);
  OpenedTemplate opened;
  std::string problem;
  ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
  const TemplateRecord edited = MoveWindow(original, 2, 2, 1, 0);
  // Uses the same clock and the same cut to whole seconds as KeepEdit, so the written time must
  // lie between the two readings, or equal them.
  const auto now = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  const int64_t before = now();
  ASSERT_TRUE(KeepEdit(edited, opened).ok);
  const int64_t after = now();
  const std::vector<uint8_t> bytes = ScratchFolder::Read("DEMO.SAV");
  ASSERT_EQ(bytes.size(), kKeptEditFileSize);
  auto number = [&](size_t at, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return value;
  };
  // The length of 8 is given because the magic ends in a zero byte, which a plain C string would
  // lose.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), std::string("KBWSAV\x1a\0", 8));
  EXPECT_EQ(number(8, 4), 1u);
  EXPECT_EQ(number(12, 8), 2389u);
  EXPECT_EQ(number(20, 8), FingerprintOf(original).hash);
  EXPECT_GE(static_cast<int64_t>(number(28, 8)), before);
  EXPECT_LE(static_cast<int64_t>(number(28, 8)), after);
  EXPECT_EQ(KeptRecordBytes("DEMO.SAV"), Bytes(edited));
  // Makes sure the hash check above means something: were the two fingerprints equal, it could not
  // tell the template's hash from that of the edited record.
  EXPECT_NE(FingerprintOf(original), FingerprintOf(edited));
}

TEST(KeptEditWriteTest, AfterASaveKeptEditsAreTiedToTheSavedTemplate) {
  for (const bool noted : {true, false}) {
    SCOPED_TRACE(noted ? "noted" : "not noted");
    ScratchFolder folder;
    WriteRecordFile("DEMO.VLX", SoundRecord(3));
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
    TemplateDocument document(opened.record);
    document.Apply(MoveWindow(document.Record(), 2, 2, 1, 0));
    ASSERT_TRUE(SaveTemplate(document, opened, problem)) << problem;
    // SaveTemplate does not renew opened.fingerprint itself. Without this call the next kept edit
    // carries the fingerprint from before the save and is later reported as made from an older
    // template.
    if (noted) NoteSavedTemplate(opened, document.Record());
    // Moves the window once more, because a kept record equal to the saved template would not be
    // offered and its origin could not be checked.
    document.Apply(MoveWindow(document.Record(), 2, 2, 1, 0));
    ASSERT_TRUE(KeepEdit(document.Record(), opened).ok);
    OpenedTemplate again;
    ASSERT_TRUE(OpenTemplate("DEMO", again, problem)) << problem;
    ASSERT_TRUE(again.keptEdit.has_value());
    EXPECT_EQ(again.keptOrigin,
              noted ? KeptEditOrigin::kThisTemplate : KeptEditOrigin::kOlderTemplate);
  }
}

TEST(WorkshopSaveTest, ASaveRemovesTheRunsOwnNameSavAndKeepsOneSetAside) {
  for (const bool takenOver : {true, false}) {
    SCOPED_TRACE(takenOver ? "continued" : "set aside");
    ScratchFolder folder;
    WriteRecordFile("DEMO.VLX", SoundRecord(3));
    // The kept record must differ from the template's. An equal one would become the run's own on
    // opening, and the save would remove it in both rounds.
    ScratchFolder::Write("DEMO.SAV",
                         KeptEditBytes(SoundRecord(4), FingerprintOf(SoundRecord(3)), 1));
    OpenedTemplate opened;
    std::string problem;
    ASSERT_TRUE(OpenTemplate("DEMO", opened, problem)) << problem;
    if (takenOver) TakeOverKeptEdit(opened);
    TemplateDocument document(SoundRecord(3));
    document.Apply(MoveWindow(document.Record(), 2, 1, 1, 0));
    ASSERT_TRUE(SaveTemplate(document, opened, problem)) << problem;
    // The save itself succeeds either way; only the takeover, which fills ownKept, decides whether
    // DEMO.SAV goes.
    EXPECT_EQ(std::filesystem::exists("DEMO.SAV"), !takenOver);
  }
}

}  // namespace
}  // namespace kb
