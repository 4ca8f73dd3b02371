#include "preview/png_export.h"

#if KB_HAVE_ANSILOVE
#include <ansilove.h>
#endif

#include "base/system_error.h"
#include "system/memory_pages.h"
#include "system/shared_library.h"
#include "template/template_file.h"

namespace kb {

#if KB_HAVE_ANSILOVE
// The library and the functions taken of it, each as a pointer of its declared type.
struct PictureLibrary::Functions {
  explicit Functions(const std::string& soname) : library(soname) {}

  // Takes every function; the name of the first one the library lacks, or nullptr.
  const char* Take() {
    if (!Take(init, "ansilove_init")) return "ansilove_init";
    if (!Take(clean, "ansilove_clean")) return "ansilove_clean";
    if (!Take(binary, "ansilove_binary")) return "ansilove_binary";
    if (!Take(error, "ansilove_error")) return "ansilove_error";
    return nullptr;
  }

  SharedLibrary library;
  decltype(&ansilove_init) init = nullptr;
  decltype(&ansilove_clean) clean = nullptr;
  decltype(&ansilove_binary) binary = nullptr;
  decltype(&ansilove_error) error = nullptr;

 private:
  // Takes one function by its name into a pointer of its type.
  template <typename Function>
  bool Take(Function& function, const char* name) {
    function = reinterpret_cast<Function>(library.Symbol(name));
    return function != nullptr;
  }
};
#else
// Nothing to load: pictures are not built in.
struct PictureLibrary::Functions {};
#endif

namespace {

#if KB_HAVE_ANSILOVE
constexpr size_t kScreenBytes = kScreenCells * sizeof(Cell);

// The screen's cells in the layout of a raw character/attribute dump, blink bit cleared.
//
// A still picture cannot blink: blinking text is drawn in its visible phase, on its normal
// background (bits 4-6). Bright "iCE" backgrounds are not used, since the DOS screen shows the
// blink bit as blinking, never as a bright background.
void CopyCellsWithoutBlink(const Console& console, uint8_t* target) {
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      *target++ = console.CharAt(column, row);
      *target++ = console.AttributeAt(column, row) & 0x7F;
    }
}

// Holds the renderer's context and frees it, with the cell buffer it maps, at the end.
class RenderContext {
 public:
  explicit RenderContext(const PictureLibrary::Functions& functions) : functions_(functions) {
    functions_.init(&context_, &options_);
  }
  ~RenderContext() { functions_.clean(&context_); }
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  // Hands the cells over in a mapping of their own, which the context unmaps when it is cleaned.
  bool TakeCells(const Console& console) {
    void* memory = MapMemoryPages(kScreenBytes);
    if (memory == nullptr) return false;
    CopyCellsWithoutBlink(console, static_cast<uint8_t*>(memory));
    context_.buffer = static_cast<uint8_t*>(memory);
    context_.maplen = kScreenBytes;
    context_.length = kScreenBytes;
    return true;
  }

  // Draws the cells as a raw dump: every byte is a glyph, nothing is taken as a control code.
  bool Render() {
    options_.columns = kColumns;
    options_.bits = 8;
    options_.font = ANSILOVE_FONT_CP437;
    options_.icecolors = false;
    return functions_.binary(&context_, &options_) == 0;
  }

  std::string Error() { return functions_.error(&context_); }
  std::vector<uint8_t> Png() const {
    return {context_.png.buffer, context_.png.buffer + context_.png.length};
  }

 private:
  const PictureLibrary::Functions& functions_;
  ansilove_ctx context_{};
  ansilove_options options_{};
};
#endif

}  // namespace

bool PngExportBuiltIn() {
  return KB_HAVE_ANSILOVE;
}

#if KB_HAVE_ANSILOVE
PictureLibrary::PictureLibrary() : PictureLibrary(KB_ANSILOVE_SONAME) {}

PictureLibrary::PictureLibrary(const std::string& soname) {
  auto functions = std::make_unique<Functions>(soname);
  const std::string needed = "Bilder brauchen die Bibliothek libansilove (" + soname + "); ";
  if (!functions->library.Loaded()) {
    problem_ = needed + "sie ist nicht installiert.";
    return;
  }
  if (const char* missing = functions->Take()) {
    problem_ = needed + "ihr fehlt die Funktion " + missing + ".";
    return;
  }
  functions_ = std::move(functions);
}
#else
PictureLibrary::PictureLibrary() : PictureLibrary(std::string()) {}

PictureLibrary::PictureLibrary(const std::string&) : problem_(kPngNotBuiltIn) {}
#endif

PictureLibrary::~PictureLibrary() = default;

#if KB_HAVE_ANSILOVE
std::vector<uint8_t> EncodeScreenPng(const PictureLibrary& library, const Console& console,
                                     std::string& problem) {
  if (!library.Ready()) {
    problem = library.Problem();
    return {};
  }
  RenderContext context(library.Get());
  if (!context.TakeCells(console)) {
    problem = "Kein Speicher für das Bild.";
    return {};
  }
  if (!context.Render()) {
    problem = "Bild konnte nicht erzeugt werden: " + context.Error() + ".";
    return {};
  }
  return context.Png();
}
#else
std::vector<uint8_t> EncodeScreenPng(const PictureLibrary& library, const Console&,
                                     std::string& problem) {
  problem = library.Problem();
  return {};
}
#endif

bool WriteScreenPng(const PictureLibrary& library, const Console& console, const std::string& path,
                    std::string& problem) {
  const std::vector<uint8_t> png = EncodeScreenPng(library, console, problem);
  if (png.empty()) return false;
  // Through a temporary file renamed into place, so that no cut-off picture stands under its name;
  // the name itself is replaced, so that a link planted there leads nowhere.
  SaveOptions options;
  options.keepBackup = false;
  options.replaceName = true;
  const SaveResult saved = WriteFileReplacing(path, png.data(), png.size(), options);
  if (saved) return true;
  problem = DescribeSystemError("Kann " + path + " nicht schreiben", saved.error) + ".";
  return false;
}

}  // namespace kb
