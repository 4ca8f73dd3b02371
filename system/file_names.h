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

// A file name held in CP437 (NAME with its suffix), for a message (UTF-8) as the file is found on
// disk: the folder part as DiskPath finds it, the last part in capitals ("GRüN.1" is GRÜN.1) or,
// when that is missing, the one file of the folder that matches it ignoring case.
std::string ShownName(std::string_view cp437Name);

}  // namespace kb
