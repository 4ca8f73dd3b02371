#include "preview/png_export.h"

#if KB_HAVE_ANSILOVE
#include <ansilove.h>
#endif

#include "base/system_error.h"
#include "system/memory_pages.h"
#include "template/template_file.h"

namespace kb {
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
  RenderContext() { ansilove_init(&context_, &options_); }
  ~RenderContext() { ansilove_clean(&context_); }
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
    return ansilove_binary(&context_, &options_) == 0;
  }

  std::string Error() { return ansilove_error(&context_); }
  std::vector<uint8_t> Png() const {
    return {context_.png.buffer, context_.png.buffer + context_.png.length};
  }

 private:
  ansilove_ctx context_{};
  ansilove_options options_{};
};
#endif

}  // namespace

bool PngExportBuiltIn() {
  return KB_HAVE_ANSILOVE;
}

#if KB_HAVE_ANSILOVE
std::vector<uint8_t> EncodeScreenPng(const Console& console, std::string& problem) {
  RenderContext context;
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
std::vector<uint8_t> EncodeScreenPng(const Console&, std::string& problem) {
  problem = kPngNotBuiltIn;
  return {};
}
#endif

bool WriteScreenPng(const Console& console, const std::string& path, std::string& problem) {
  const std::vector<uint8_t> png = EncodeScreenPng(console, problem);
  if (png.empty()) return false;
  // Through a temporary file renamed into place, so that no cut-off picture stands under its name.
  SaveOptions options;
  options.keepBackup = false;
  const SaveResult saved = WriteFileReplacing(path, png.data(), png.size(), options);
  if (saved) return true;
  problem = DescribeSystemError("Kann " + path + " nicht schreiben", saved.error) + ".";
  return false;
}

}  // namespace kb
