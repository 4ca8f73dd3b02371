// Feeds arbitrary bytes to the template reader, the record check and the layout drawing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>

#include "chat/check.h"
#include "chat/composer.h"
#include "console/console.h"
#include "console/offscreen_host.h"
#include "template/template_reader.h"

namespace {

// Stops the run when a drawing left the cursor or a cell outside what the console allows.
void RequireSaneConsole(const kb::Console& console) {
  if (console.CursorColumn() < 1 || console.CursorColumn() > 81 || console.CursorRow() < 1 ||
      console.CursorRow() > kb::kRows)
    __builtin_trap();
}

}  // namespace

// Reads the bytes as a template file and, padded or cut to a record, checks and draws it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const auto record = kb::ReadTemplate(bytes);
  if (record.has_value() != (size == kb::kTemplateFileSize)) __builtin_trap();
  const auto findings = kb::CheckTemplateBytes("FUZZ.VLX", size, bytes);
  if (!record && findings.size() != 1) __builtin_trap();

  kb::TemplateRecord padded{};
  std::memcpy(&padded, data, size < sizeof padded ? size : sizeof padded);
  kb::CheckRecord(padded);
  kb::PreviewProblem(padded);
  kb::OffscreenHost host;
  kb::Console console(host);
  for (int s = 1; s <= kb::kSituations; ++s) {
    kb::DrawSituationLayout(console, padded, s);
    RequireSaneConsole(console);
    for (int w = 1; w <= s; ++w) {
      const auto& entry = kb::WindowEntry(padded, s, w);
      const int length = static_cast<int>(kb::BracketedName(padded, kb::SampleUserName(w)).size());
      const int column = kb::ClampedNameColumn(entry, length);
      if (column < 1 || column + length - 1 > 80) __builtin_trap();
    }
  }
  return 0;
}
