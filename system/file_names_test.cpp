/*
 * Follows a name from the command line to the disk: a UTF-8 argument becomes an upper-cased CP437
 * name, which is then turned back into a UTF-8 path whose folders and last part are matched
 * against what is there. Most tests run a table of cases and print the input when one fails. Names
 * are spelled with byte escapes so that the two encodings stay apart: ü is \x81 in CP437 and
 * \xc3\xbc in UTF-8. Tests that look at the disk make a ScratchFolder before they use relative
 * paths. Where names differ by case alone, expectations depend on the system.
 */
#include "system/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/cp437.h"
#include "testing/scratch_folder.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Only ASCII letters are raised at this stage, so ü stays \x81 and becomes Ü later, in DiskPath.
// The dash is refused at the start of the whole argument only, which is why "sub/-x" passes and
// "-h" does not. "a/.." fails on its last part, although "../x" may use the same dots as a folder.
TEST(TemplateNameFromArgumentTest, UpperCasesAsTheDialogueAndRefusesWhatNamesNoTemplate) {
  struct Case {
    const char* argument;
    std::optional<std::string> name;
  };
  // Some literals are split because a hex escape swallows every hex digit after it: the "e"
  // following \x9f would otherwise become part of the escape.
  for (const Case& c : {Case{"demo", "DEMO"},
                        {"gr\xc3\xbcn", "GR\x81N"},  // umlauts stay as the dialogue keeps them
                        {"Stra\xc3\x9f"
                         "e",
                         "STRA\xe1"
                         "E"},
                        {"sub/demo", "SUB/DEMO"},
                        {"../x", "../X"},
                        {"/tmp/a.b", "/TMP/A.B"},
                        {"sub/-x", "SUB/-X"},
                        {"", std::nullopt},
                        {"-h", std::nullopt},
                        {"sub/", std::nullopt},
                        {".", std::nullopt},
                        {"a/..", std::nullopt},
                        {"euro\xe2\x82\xac", std::nullopt},  // not in CP437
                        {"gr\xfcn", std::nullopt},           // Latin-1, not UTF-8
                        {"a\tb", std::nullopt},
                        {"a\x7f", std::nullopt}})
    EXPECT_EQ(TemplateNameFromArgument(c.argument), c.name) << c.argument;
}

// A device name is recognised after cutting the part at its first dot and dropping trailing
// blanks, so "NUL .X" counts as NUL. COM and LPT need exactly one digit from 1 to 9, which lets
// COM0 and LPT10 through. Every folder part is checked as well as the last one.
TEST(WhyWindowsRefusesNameTest, DeviceNamesReservedCharactersAndControlCharacters) {
  // The middle of the message, shared by device names and reserved characters. The control
  // character message does not repeat the name, so it is written out in full.
  const std::string device = " ist unter Windows kein m\xc3\xb6glicher Name: ";
  struct Case {
    const char* name;  // CP437, as the programs hold it
    std::string why;
  };
  for (const Case& c :
       {Case{"CON", "CON" + device + "CON ist ein Ger\xc3\xa4tename."},
        {"con", "con" + device + "con ist ein Ger\xc3\xa4tename."},
        {"AUX.TXT", "AUX.TXT" + device + "AUX ist ein Ger\xc3\xa4tename."},
        {"NUL .X", "NUL .X" + device + "NUL ist ein Ger\xc3\xa4tename."},
        {"VORLAGEN/PRN", "VORLAGEN/PRN" + device + "PRN ist ein Ger\xc3\xa4tename."},
        {"COM1/TEST", "COM1/TEST" + device + "COM1 ist ein Ger\xc3\xa4tename."},
        {"A\\LPT9", "A\\LPT9" + device + "LPT9 ist ein Ger\xc3\xa4tename."},
        {"A:B", "A:B" + device + "Dateinamen d\xc3\xbcrfen kein : enthalten."},
        {"X?", "X?" + device + "Dateinamen d\xc3\xbcrfen kein ? enthalten."},
        {"A<B", "A<B" + device + "Dateinamen d\xc3\xbcrfen kein < enthalten."},
        {"A\"B", "A\"B" + device + "Dateinamen d\xc3\xbcrfen kein \" enthalten."},
        {"A|B", "A|B" + device + "Dateinamen d\xc3\xbcrfen kein | enthalten."},
        {"A*", "A*" + device + "Dateinamen d\xc3\xbcrfen kein * enthalten."},
        {"A\x01",
         "Dieser Name ist unter Windows nicht m\xc3\xb6glich: Dateinamen d\xc3\xbcrfen keine "
         "Steuerzeichen enthalten."},
        {"C:/VORLAGEN/TEST", ""},  // a drive's colon
        {"C:\\TEST", ""},
        {"CONSOLE", ""},
        {"COM0", ""},
        {"LPT10", ""},
        {"GR\x81N", ""},
        {"NULL.VLX", ""}})
    EXPECT_EQ(WhyWindowsRefusesName(c.name), c.why) << c.name;
}

TEST(DiskPathTest, LastPartInCapitalsAndFoldersAsTheyAreOnDisk) {
  ScratchFolder scratch;
  fs::create_directories("sub");
  fs::create_directories("Alpha/beta");
#ifndef _WIN32  // names apart by case only, which a Windows folder cannot hold
  // Neither Two nor two is spelled TWO, so the lookup finds two candidates and gives up. EXACT is
  // found as written before any lookup ignoring case takes place.
  fs::create_directories("Two");
  fs::create_directories("two");
  fs::create_directories("EXACT");
  fs::create_directories("exact");
#endif
  struct Case {
    const char* name;
    const char* suffix;
    const char* path;
  };
  // In "./SUB//X" the dot is kept, SUB is matched to sub and the empty part between the slashes is
  // dropped, giving "./sub/X.1". In the last case the missing folder keeps its small ü while the
  // file name gets a capital Ü, since only the last part is capitalised.
  for (const Case& c :
       {Case{"GR\x81N", ".VLX", "GR\xc3\x9cN.VLX"},
        {"gr\x81n\x84\x94\x87\xe1", ".BAK", "GR\xc3\x9cN\xc3\x84\xc3\x96\xc3\x87\xc3\x9f.BAK"},
        {"SUB/DEMO", ".VLX", "sub/DEMO.VLX"},
        {"ALPHA/BETA/X", ".1", "Alpha/beta/X.1"},
#ifndef _WIN32
        {"TWO/X", ".1", "TWO/X.1"},      // two folders match: as written
        {"EXACT/X", ".1", "EXACT/X.1"},  // the exact one comes first
#endif
        {"NONE/X", ".1", "NONE/X.1"},  // missing: as written
        {"../KB-NO-SUCH/X", ".1", "../KB-NO-SUCH/X.1"},
        {"./SUB//X", ".1", "./sub/X.1"},
        {"\x81"
         "BER/\x81",
         ".1",
         "\xc3\xbc"
         "BER/\xc3\x9c.1"}})
    EXPECT_EQ(DiskPath(c.name, c.suffix), c.path) << c.name;
}

TEST(DiskPathTest, AnAbsoluteNameUpperCasedWholeFindsItsFolders) {
  ScratchFolder scratch;
  // The whole path is raised, the folders above the scratch folder included, so each of them has
  // to be found again ignoring case. This needs every folder on the way to have no sibling that
  // differs by case alone.
  std::string name = fs::current_path().generic_string() + "/x";
  UpperCaseText(name);
  EXPECT_EQ(DiskPath(name, ".VLX"), fs::current_path().generic_string() + "/X.VLX");
}

TEST(ScreenDiskPathTest, ExactNameOrTheOneMatchIgnoringCase) {
  ScratchFolder scratch;
  fs::create_directories("sub");
  for (const char* file :
       {"GR\xc3\x9cN.1", "gr\xc3\xbcn.1", "gr\xc3\xbcn.2", "Gr\xc3\xbcn.3", "gr\xc3\xbcn.3",
        "sub/Demo.4", "GR\xc3\xa0.5"})  // on Windows 1 and 3 once
    ScratchFolder::Write(file, "x");
  struct Case {
    const char* name;
    int k;
    const char* path;
  };
  // The number belongs to the compared name: for GRÜN.2 only grün.2 matches, and the files ending
  // in .1 and .3 do not make it ambiguous.
  for (const Case& c : {Case{"GR\x81N", 1, "GR\xc3\x9cN.1"},  // exact, though grün.1 is there
                        {"GR\x81N", 2, "gr\xc3\xbcn.2"},
#ifdef _WIN32
                        {"GR\x81N", 3, "Gr\xc3\xbcn.3"},  // the one file, written first so
#else
                        {"GR\x81N", 3, "GR\xc3\x9cN.3"},  // two match: the exact name stands
#endif
                        {"GR\x81N", 9, "GR\xc3\x9cN.9"},  // none
                        {"SUB/DEMO", 4, "sub/Demo.4"},
                        {"GR\x85", 5, "GR\xc3\xa0.5"}})  // à has no capital in CP437
    EXPECT_EQ(ScreenDiskPath(c.name, c.k), c.path) << c.name << "." << c.k;
}

// Runs one typed name through the functions in the order a program would: "grün" becomes GR\x81N,
// and that same value serves both to find the screen and to build the template's path.
TEST(FileNamesTest, TypedGruenFindsItsScreenAndWritesGruenInCapitals) {
  ScratchFolder scratch;
  ScratchFolder::Write("GR\xc3\x9cN.1", "x");
  const std::optional<std::string> name = TemplateNameFromArgument("gr\xc3\xbcn");
  ASSERT_TRUE(name);
  EXPECT_EQ(ScreenDiskPath(*name, 1), "GR\xc3\x9cN.1");
  EXPECT_EQ(DiskPath(*name, ".VLX"), "GR\xc3\x9cN.VLX");
  EXPECT_EQ(ShownName(*name + ".VLX"), "GR\xc3\x9cN.VLX");
  // There is no SUB folder here, so the folder part stays as written and only the file name is
  // capitalised.
  EXPECT_EQ(ShownName("SUB/gr\x81n.1"), "SUB/GR\xc3\x9cN.1");
}

TEST(ShownNameTest, NamesFilesAsTheyAreFoundOnDisk) {
  ScratchFolder scratch;
  fs::create_directories("vorlagen");
  ScratchFolder::Write("vorlagen/gr\xc3\xbcn.3", "");
  ScratchFolder::Write("vorlagen/GR\xc3\x9cN.VLX", "");
  struct Case {
    const char* name;
    const char* shown;
  };
  // The folder and the file are looked up separately, so VORLAGEN turns into vorlagen even where
  // the file itself is missing.
  for (const Case& c : {Case{"VORLAGEN/GR\x81N.3", "vorlagen/gr\xc3\xbcn.3"},  // ignoring case
                        {"VORLAGEN/GR\x81N.VLX", "vorlagen/GR\xc3\x9cN.VLX"},
                        {"VORLAGEN/DEMO.3", "vorlagen/DEMO.3"},  // missing: as it would be written
                        {"ANDERE/GR\x81N.1", "ANDERE/GR\xc3\x9cN.1"}})
    EXPECT_EQ(ShownName(c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace kb
