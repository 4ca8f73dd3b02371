#pragma once

#include <cstdlib>
#include <filesystem>

namespace kb::test {

// The folder of real ANSI screens that tests and benchmarks play: $KB_ANSI_CORPUS, or the
// team's shared corpus beside the project. What needs it skips, saying so, when it is missing.
// Absolute, so that it stays valid where a test changes the current folder (on Windows also its
// drive).
inline std::filesystem::path CorpusFolder() {
  std::error_code ignored;
  if (const char* folder = std::getenv("KB_ANSI_CORPUS"); folder != nullptr && *folder != '\0')
    return std::filesystem::absolute(folder, ignored);
  return std::filesystem::path(KB_SOURCE_DIR) / ".." / "shared" / "ansi-corpus";
}

// True when the corpus folder is there to be played.
inline bool CorpusAvailable() {
  std::error_code error;
  return std::filesystem::is_directory(CorpusFolder(), error);
}

}  // namespace kb::test
