#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kb {

// The template name a command line gives (UTF-8), as the programs hold it: in CP437 and upper
// case. Nothing when it cannot name a template (empty, an option, a folder without a name).
std::optional<std::string> TemplateNameFromArgument(std::string_view argument);

// The path on disk (UTF-8, as the system writes names) of the file NAME followed by suffix
// (".VLX", ".BAK", ".SAV" ...), for a name held in CP437.
std::string DiskPath(std::string_view name, std::string_view suffix);

// The path on disk of screen NAME.k: the exact name, or, when that is missing, the one file in
// its folder whose name matches ignoring case; the exact name when none or several match.
std::string ScreenDiskPath(std::string_view name, int k);

// A name held in CP437, for a message on a UTF-8 stream.
std::string ShownName(std::string_view cp437Name);

}  // namespace kb
