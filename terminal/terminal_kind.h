#pragma once

#include <string>
#include <vector>

namespace kb {

// Where compiled terminal descriptions are looked for: the environment's say (null when unset).
struct TerminfoPlaces {
  const char* terminfo = nullptr;      // TERMINFO: one folder, looked at first
  const char* home = nullptr;          // HOME: its .terminfo folder comes next
  const char* terminfoDirs = nullptr;  // TERMINFO_DIRS: folders separated by ":"
  // The places the environment of this process names.
  static TerminfoPlaces FromEnvironment();
};

// The folders to search in order; an empty entry of TERMINFO_DIRS stands for the system folders.
std::vector<std::string> TerminfoFolders(const TerminfoPlaces& places);

// What the compiled description of a terminal says about cursor addressing.
enum class CursorAddressing { kUnknown, kPresent, kMissing };

// Reads a compiled terminfo entry (legacy or extended-number format) and tells whether it has
// the "cup" string; kUnknown when the bytes are no valid entry.
CursorAddressing CursorAddressingOfEntry(const std::string& bytes);

// Looks the terminal up in the folders ("x/xterm" or "78/xterm") and reads its entry; kUnknown
// when no entry is found or readable.
CursorAddressing CursorAddressingOf(const std::string& term,
                                    const std::vector<std::string>& folders);

// What the compiled description of a terminal says about erasing: whether erased cells take the
// current background colour ("bce").
enum class BackColourErase { kUnknown, kPresent, kMissing };

// Reads a compiled terminfo entry and tells whether it has the "bce" flag; kUnknown when the
// bytes are no valid entry.
BackColourErase BackColourEraseOfEntry(const std::string& bytes);

// Looks the terminal up in the folders and reads its "bce" flag; kUnknown when no entry is found
// or readable.
BackColourErase BackColourEraseOf(const std::string& term, const std::vector<std::string>& folders);

// Whether updates may erase runs of blanks with ECH in the terminal TERM names: not where the
// entry lacks "bce", since erased cells there show the default background instead of the run's
// colour. TERM unset, empty or without an entry found is taken as xterm-compatible (ECH on).
bool ErasesRuns(const char* term, const TerminfoPlaces& places);

// Empty when a full-screen run can work in the terminal TERM names, else the German one-line
// reason: TERM unset or empty, "dumb", or an entry without cursor addressing. A terminal without
// an entry found is taken as xterm-compatible.
std::string FullScreenRefusal(const char* term, const TerminfoPlaces& places);

}  // namespace kb
