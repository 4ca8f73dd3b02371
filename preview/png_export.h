#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"

namespace kb {

// What the preview says when pictures are asked for but were not built in: the Windows build
// has no libansilove to load.
#ifdef _WIN32
inline constexpr char kPngNotBuiltIn[] =
    "Bilder (--png) sind in die Windows-Fassung dieses Programms nicht eingebaut.";
#else
inline constexpr char kPngNotBuiltIn[] =
    "Bilder (--png) sind in dieses Programm nicht eingebaut: libansilove fehlte beim Bauen.";
#endif

// Whether this program can draw pictures (it was built with libansilove's header).
bool PngExportBuiltIn();

// libansilove, loaded when pictures are to be drawn, and the functions the pictures take of it.
class PictureLibrary {
 public:
  // Loads the library by the soname found when building.
  PictureLibrary();
  // Loads the library by the given file name instead.
  explicit PictureLibrary(const std::string& soname);
  ~PictureLibrary();
  PictureLibrary(const PictureLibrary&) = delete;
  PictureLibrary& operator=(const PictureLibrary&) = delete;

  // Whether pictures can be drawn; when not, Problem() says why in German.
  bool Ready() const { return functions_ != nullptr; }
  const std::string& Problem() const { return problem_; }

  struct Functions;
  const Functions& Get() const { return *functions_; }

 private:
  std::unique_ptr<Functions> functions_;
  std::string problem_;
};

// The visible screen as a PNG of 80x25 cells of 8x16 pixels in the VGA palette and font; empty with
// a German problem on failure.
std::vector<uint8_t> EncodeScreenPng(const PictureLibrary& library, const Console& console,
                                     std::string& problem);

// Writes the visible screen as a PNG file; false with a German problem when that fails.
bool WriteScreenPng(const PictureLibrary& library, const Console& console, const std::string& path,
                    std::string& problem);

}  // namespace kb
