#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kb {

// The template name a command line gives (UTF-8), as the programs hold it: in CP437, upper-cased
// as the dialogue does it (ASCII letters), a folder part included. Nothing when it cannot name a
// template: empty, an option, a folder without a name ("x/", ".", ".."), broken UTF-8, a control
// character or a character that CP437 lacks.
std::optional<std::string> TemplateNameFromArgument(std::string_view argument);

// The path on disk (UTF-8, as the system writes names) of the file NAME followed by suffix
// (".VLX", ".BAK", ".SAV" ...), for a name held in CP437. The last part is written in capitals,
// umlauts included ("GRüN" is GRÜN.VLX); each folder of the folder part is the one of that name
// on disk, or, when that is missing, the one folder whose name matches ignoring case.
std::string DiskPath(std::string_view name, std::string_view suffix);

// The path on disk of screen NAME.k: the exact name, or, when that is missing, the one file in
// its folder whose name matches ignoring case; the exact name when none or several match.
std::string ScreenDiskPath(std::string_view name, int k);

// Where the last part of a name (after its folder part) begins.
size_t LastPartStart(std::string_view name);

// Whether the character separates the folders of a name on this system: '/', on Windows also '\'.
bool IsFolderSeparator(char c);

// The name of an entry that is there in folder (its path up to and with a separator, or empty)
// as the folder spells it: on Windows, where names are found ignoring case, as it was written
// to the disk; on POSIX systems, where they are found exactly, the name itself.
std::string SpelledAsOnDisk(const std::string& folder, const std::string& name);

// Why no file on this system can have a name held in CP437 (its folder part included), as a
// German message (UTF-8) that names it; empty when one can. On Windows by the rule below; POSIX
// systems can hold every name.
std::string WhyNoFileName(std::string_view name);

// Why Windows gives no file a name held in CP437: a part of it that is a device name (CON, PRN,
// AUX, NUL, COM1 ... COM9, LPT1 ... LPT9, CONIN$, CONOUT$; also with an extension, AUX.TXT), one
// of the characters < > : " | ? * (the colon of a drive "C:" aside) or a control character. As a
// German message (UTF-8) that names it; empty when Windows can hold it.
std::string WhyWindowsRefusesName(std::string_view name);

// A file name held in CP437 (NAME with its suffix), for a message (UTF-8) as the file is found on
// disk: the folder part as DiskPath finds it, the last part in capitals ("GRüN.1" is GRÜN.1) or,
// when that is missing, the one file of the folder that matches it ignoring case.
std::string ShownName(std::string_view cp437Name);

}  // namespace kb
