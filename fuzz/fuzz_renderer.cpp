// Feeds arbitrary bytes to the ANSI renderer and checks that the cursor and state stay sound.
#include <cstddef>
#include <cstdint>

#include "ansi/renderer.h"
#include "console/console.h"
#include "console/offscreen_host.h"

namespace {

// Stops the run when the renderer left the cursor or its own state outside what is possible.
void CheckInvariants(const kb::Console& console, const kb::AnsiRenderer& renderer) {
  const int column = console.CursorColumn();
  const int row = console.CursorRow();
  if (row < 1 || row > kb::kRows || column < 1 || column > 81) __builtin_trap();
  if (column == 81 && row != kb::kRows) __builtin_trap();
  if (renderer.CurrentMode() > kb::AnsiRenderer::Mode::kSequence ||
      renderer.ParameterText().size() > 255)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kb::OffscreenHost host;
  kb::Console console(host);
  kb::AnsiRenderer renderer(console);
  for (size_t i = 0; i < size; ++i) {
    renderer.RenderByte(data[i]);
    CheckInvariants(console, renderer);
  }
  return 0;
}
