/*
 * Tests the terminfo lookup against compiled entries built by hand, so that a single property can
 * be changed at a time. Entry describes a layout, EntryBytes turns it into bytes, and these go
 * straight to the parsing functions or through WriteEntry into folders that the lookup searches.
 * The later tests build on that: search order, first match, and the decisions on erasing runs and
 * on refusing full-screen mode. One test also reads the terminal descriptions installed on the
 * system, so its result depends on them.
 */
#include "terminal/terminal_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"

namespace kb {
namespace {

// How a hand-made compiled entry is laid out.
struct Entry {
  // Octal 0432 marks the format with 16-bit numbers, 01036 the one with 32-bit numbers; EntryBytes
  // chooses the width of the numbers from it.
  int magic = 0432;
  std::string names = "kbtest|a terminal for tests";
  // With the default names (27 characters and a NUL) three booleans end at byte 12 + 28 + 3 = 43,
  // so the default entry needs a padding byte; four end at 44 and need none.
  int booleans = 3;
  int numbers = 2;
  int strings = 20;       // string capabilities in the offset table
  int cupOffset = 0;      // the offset of string 10 ("cup"); -1 absent, -2 cancelled
  bool truncate = false;  // the string table cut short
  char bce = 1;           // boolean 28 ("bce") where there are that many: 1 set, 0, -2 cancelled
};

// Appends a little-endian 16-bit number.
void PutShort(std::string& bytes, int value) {
  // Negative values come out in two's complement: -1 as FF FF, -2 as FE FF. The magic 0432 comes
  // out as 1A 01.
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

// The bytes of a compiled entry as the terminfo compiler writes them.
std::string EntryBytes(const Entry& e) {
  // "cup" at 0, an empty string at 16, "home" at 17.
  const std::string table = std::string("\x1b[%i%p1%d;%p2%dH") + '\0' + "\x1b[H" + '\0';
  std::string bytes;
  // The header holds six shorts. It gives the full table size of 21 bytes even when truncate
  // leaves only 5 of them, and that mismatch is what makes the entry cut short.
  for (const int value : {e.magic, static_cast<int>(e.names.size() + 1), e.booleans, e.numbers,
                          e.strings, static_cast<int>(table.size())})
    PutShort(bytes, value);
  bytes += e.names + '\0';
  bytes.append(static_cast<size_t>(e.booleans), '\1');
  // Counts back from the end to boolean 28, so it must run before the padding is added. With 29
  // booleans the size is 69 and the index 69 - 29 + 28 = 68, the last byte.
  if (e.booleans > 28) bytes[bytes.size() - static_cast<size_t>(e.booleans) + 28] = e.bce;
  // The numbers must start at an even offset, counted from the start of the header.
  if (bytes.size() % 2 != 0) bytes += '\0';
  const int numberBytes = e.magic == 0432 ? 2 : 4;
  // A negative count stays in the header but adds no bytes here; cast to size_t unclamped, it
  // would ask for a huge string.
  bytes.append(static_cast<size_t>(std::max(e.numbers, 0) * numberBytes), '\x50');
  // String 12 is "home" at offset 17, the others are absent. With strings = 10 the loop ends at
  // index 9, so "cup" has no slot at all.
  for (int i = 0; i < e.strings; ++i) PutShort(bytes, i == 10 ? e.cupOffset : i == 12 ? 17 : -1);
  bytes += e.truncate ? table.substr(0, 5) : table;
  return bytes;
}

TEST(TerminalKindTest, ReadsCursorAddressingFromEntries) {
  struct Case {
    const char* name;
    Entry entry;
    CursorAddressing expected;
  };
  auto with = [](auto change) {
    Entry e;
    change(e);
    return e;
  };
  // An entry that is valid but has no usable "cup" gives kMissing; one whose bytes contradict
  // themselves, such as offset 200 in a table of 21 bytes, gives kUnknown.
  const Case cases[] = {
      {"legacy with cup", Entry{}, CursorAddressing::kPresent},
      {"extended numbers with cup, odd names", with([](Entry& e) {
         e.magic = 01036;
         e.names = "kbtest|odd";
         e.booleans = 2;
       }),
       CursorAddressing::kPresent},
      {"even names and booleans, no padding", with([](Entry& e) { e.booleans = 4; }),
       CursorAddressing::kPresent},
      {"cup absent", with([](Entry& e) { e.cupOffset = -1; }), CursorAddressing::kMissing},
      {"cup cancelled", with([](Entry& e) { e.cupOffset = -2; }), CursorAddressing::kMissing},
      {"cup empty", with([](Entry& e) { e.cupOffset = 16; }), CursorAddressing::kMissing},
      {"too few strings for cup", with([](Entry& e) { e.strings = 10; }),
       CursorAddressing::kMissing},
      {"cup offset beyond the table", with([](Entry& e) { e.cupOffset = 200; }),
       CursorAddressing::kUnknown},
      {"truncated", with([](Entry& e) { e.truncate = true; }), CursorAddressing::kUnknown},
      {"wrong magic", with([](Entry& e) { e.magic = 0x1234; }), CursorAddressing::kUnknown},
      {"negative count", with([](Entry& e) { e.numbers = -3; }), CursorAddressing::kUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CursorAddressingOfEntry(EntryBytes(c.entry)), c.expected) << c.name;
  EXPECT_EQ(CursorAddressingOfEntry(""), CursorAddressing::kUnknown);
  // Just the two bytes of a valid magic, with the rest of the header missing.
  EXPECT_EQ(CursorAddressingOfEntry("\x1a\x01"), CursorAddressing::kUnknown);
}

TEST(TerminalKindTest, ReadsBackColourEraseFromEntries) {
  struct Case {
    const char* name;
    Entry entry;
    BackColourErase expected;
  };
  auto with = [](auto change) {
    Entry e;
    // 29 is the smallest count that includes boolean 28. It is set before the change runs, so that
    // a case can override it.
    e.booleans = 29;
    change(e);
    return e;
  };
  // The truncated case has all its booleans, and only the string table is short: the flag must
  // still be unknown, since the entry is judged as a whole.
  const Case cases[] = {
      {"bce set", with([](Entry&) {}), BackColourErase::kPresent},
      {"bce set, extended numbers, odd names", with([](Entry& e) {
         e.magic = 01036;
         e.names = "kbtest|odd";
         e.booleans = 30;
       }),
       BackColourErase::kPresent},
      {"bce absent", with([](Entry& e) { e.bce = 0; }), BackColourErase::kMissing},
      {"bce cancelled", with([](Entry& e) { e.bce = -2; }), BackColourErase::kMissing},
      {"too few booleans for bce", with([](Entry& e) { e.booleans = 28; }),
       BackColourErase::kMissing},
      {"truncated", with([](Entry& e) { e.truncate = true; }), BackColourErase::kUnknown},
      {"wrong magic", with([](Entry& e) { e.magic = 0x1234; }), BackColourErase::kUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BackColourEraseOfEntry(EntryBytes(c.entry)), c.expected) << c.name;
  EXPECT_EQ(BackColourEraseOfEntry(""), BackColourErase::kUnknown);
}

TEST(TerminalKindTest, ErasesRunsOnlyWhereErasingTakesTheBackground) {
  ScratchFolder scratch;
  // TerminfoPlaces keeps bare pointers, so this string has to outlive the places built from it.
  const std::string fixture = (std::filesystem::current_path() / "fixture").string();
  Entry bce;
  bce.booleans = 29;
  Entry noBce = bce;
  noBce.bce = 0;
  std::filesystem::create_directories(fixture + "/k");
  ScratchFolder::Write(fixture + "/k/kbbce", EntryBytes(bce));
  ScratchFolder::Write(fixture + "/k/kbnobce", EntryBytes(noBce));
  ScratchFolder::Write(fixture + "/k/kbbroken", "not an entry");
  // The fixture first, then the system's entries (ncurses-base) as they are installed.
  const TerminfoPlaces places{fixture.c_str(), nullptr, nullptr};
  struct Case {
    const char* term;
    bool erases;
  };
  // The rows expecting false for screen and tmux need their entries installed: a terminal not
  // found counts as erasing, as does the unreadable kbbroken.
  const Case cases[] = {
      {"xterm", true},
      {"xterm-256color", true},
      {"linux", true},
      {"rxvt-unicode", true},
      {"screen-bce", true},
      {"screen", false},
      {"screen-256color", false},
      {"tmux", false},
      {"tmux-256color", false},
      {"kbbce", true},
      {"kbnobce", false},
      {"kbbroken", true},
      {"kb-not-described", true},
      {"", true},
      {nullptr, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErasesRuns(c.term, places), c.erases) << (c.term ? c.term : "(unset)");
}

TEST(TerminalKindTest, FoldersInSearchOrder) {
  const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
  EXPECT_EQ(TerminfoFolders({}), system);
  std::vector<std::string> all = {"/t", "/h/.terminfo", "/a"};
  all.insert(all.end(), system.begin(), system.end());
  // The empty entry between the colons puts the system folders in the middle, before /b.
  all.push_back("/b");
  EXPECT_EQ(TerminfoFolders({"/t", "/h", "/a::/b"}), all);
  // Empty TERMINFO and HOME add no folder, and without an empty entry in TERMINFO_DIRS the system
  // folders are left out.
  EXPECT_EQ(TerminfoFolders({"", "", "/only"}), std::vector<std::string>{"/only"});
}

// Writes an entry into a folder in the one-letter or the hexadecimal layout.
void WriteEntry(const std::filesystem::path& folder, const std::string& sub,
                const std::string& term, const Entry& entry) {
  // Existing folders are no error, so several entries can go into the same one.
  std::filesystem::create_directories(folder / sub);
  ScratchFolder::Write((folder / sub / term).string(), EntryBytes(entry));
}

TEST(TerminalKindTest, FindsEntriesInBothLayoutsAndTakesTheFirstFound) {
  ScratchFolder scratch;
  const auto here = std::filesystem::current_path();
  Entry noCup;
  noCup.cupOffset = -1;
  WriteEntry(here / "first", "k", "kbplain", noCup);
  // 6b is the hexadecimal code of "k", the first letter of the name.
  WriteEntry(here / "second", "6b", "kbhex", noCup);
  WriteEntry(here / "second", "k", "kbplain", Entry{});  // hidden behind the first folder
  WriteEntry(here / "second", "k", "kbgood", Entry{});
  const std::vector<std::string> folders = {(here / "missing").string(), (here / "first").string(),
                                            (here / "second").string()};
  // The second folder's kbplain has "cup", so kMissing proves that the search stopped at the
  // first.
  EXPECT_EQ(CursorAddressingOf("kbplain", folders), CursorAddressing::kMissing);
  EXPECT_EQ(CursorAddressingOf("kbhex", folders), CursorAddressing::kMissing);
  EXPECT_EQ(CursorAddressingOf("kbgood", folders), CursorAddressing::kPresent);
  EXPECT_EQ(CursorAddressingOf("kbnone", folders), CursorAddressing::kUnknown);
  // Joined to a folder, this name would lead to the existing kbplain and give kMissing; kUnknown
  // shows that a name with slashes is not followed.
  EXPECT_EQ(CursorAddressingOf("../first/k/kbplain", folders), CursorAddressing::kUnknown);
}

TEST(TerminalKindTest, RefusesTerminalsWithoutCursorAddressing) {
  ScratchFolder scratch;
  const auto here = std::filesystem::current_path();
  Entry noCup;
  noCup.cupOffset = -1;
  WriteEntry(here / "home" / ".terminfo", "k", "kbglass", noCup);
  WriteEntry(here / "dirs", "k", "kbgood", Entry{});
  const std::string home = (here / "home").string();
  const std::string dirs = (here / "dirs").string();
  // Neither variable has an empty entry, so the system folders are not searched and installed
  // descriptions cannot sway the results.
  const TerminfoPlaces places{nullptr, home.c_str(), dirs.c_str()};
  const std::string need = "Dieses Programm braucht ein Vollbild-Terminal mit Cursorsteuerung";
  EXPECT_EQ(FullScreenRefusal(nullptr, places), need + ", aber TERM ist nicht gesetzt.");
  EXPECT_EQ(FullScreenRefusal("", places), need + ", aber TERM ist nicht gesetzt.");
  // No entry for dumb was written, so the refusal rests on the name alone, whereas kbglass is
  // refused for its entry.
  EXPECT_EQ(FullScreenRefusal("dumb", places), need + " (TERM=dumb kann das nicht).");
  EXPECT_EQ(FullScreenRefusal("kbglass", places), need + " (TERM=kbglass kann das nicht).");
  EXPECT_EQ(FullScreenRefusal("kbgood", places), "");
  EXPECT_EQ(FullScreenRefusal("kb-not-described", places), "");  // taken as xterm-compatible
}

}  // namespace
}  // namespace kb
