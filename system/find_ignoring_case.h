#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kb {

// A UTF-8 name with the case of its letters folded: ASCII, the Latin-1 letters and the Greek
// ones in capitals. Bytes that are not valid UTF-8 stay as they are.
std::string FoldCase(std::string_view utf8);

// Which entries of a folder a lookup may give.
enum class EntryKind { Any, Folder };

// True when path names a folder (a symbolic link to one counts).
bool IsFolder(const std::string& path);

// The name of the one entry of folder whose name equals name ignoring case (a folder, for
// EntryKind::Folder); nothing when there is none, more than one, or the folder cannot be read.
std::optional<std::string> FindOneIgnoringCase(const std::string& folder, std::string_view name,
                                               EntryKind kind);

}  // namespace kb
