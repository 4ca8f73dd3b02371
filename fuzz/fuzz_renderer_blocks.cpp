// Renders arbitrary bytes byte by byte on one console and in blocks of varied sizes on another,
// and stops the run when the two differ in anything after a block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "ansi/renderer.h"
#include "console/console.h"
#include "console/offscreen_host.h"

namespace {

// The bytes in front of the input: where to start, in which attribute, and a seed for the sizes.
constexpr size_t kHeaderBytes = 6;

// The cursor positions a run may start from: the corner cases of the right edge and the wrap.
constexpr kb::Position kStarts[] = {{1, 1}, {25, 80}, {25, 79}, {24, 80}, {25, 1}, {12, 40}};

// A small generator of block sizes, seeded from the input so that the fuzzer steers it.
class SizeChooser {
 public:
  explicit SizeChooser(uint32_t seed) : state_(seed | 1) {}

  // The size of the next block of bytes[0, left): short ones, ones ending just after an ESC or
  // an "ESC [", ones of any length up to a few hundred, or all that is left.
  size_t Next(const uint8_t* bytes, size_t left) {
    const uint32_t r = Random();
    const size_t size = Choose(r & 7, r >> 3, bytes, left);
    return size == 0 ? 1 : (size > left ? left : size);
  }

 private:
  uint32_t Random() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  static size_t Choose(uint32_t kind, uint32_t r, const uint8_t* bytes, size_t left) {
    switch (kind) {
      case 0:
      case 1:
        return kind + 1;
      case 2:
        return 3;
      case 3:
        return ThroughEscape(bytes, left, false);
      case 4:
        return ThroughEscape(bytes, left, true);
      case 5:
        return 1 + r % 40;
      case 6:
        return 1 + r % 600;
      default:
        return left;
    }
  }
  // The length up to and with the next ESC, or the next "ESC [" when withBracket.
  static size_t ThroughEscape(const uint8_t* bytes, size_t left, bool withBracket) {
    const void* found = std::memchr(bytes, 27, left);
    if (found == nullptr) return left;
    const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes);
    return at + 1 + (withBracket && at + 1 < left && bytes[at + 1] == '[' ? 1 : 0);
  }

  uint32_t state_;
};

// A console with its renderer, started at a given cursor and attribute.
struct Player {
  explicit Player(const uint8_t* header) {
    const kb::Position start = kStarts[header[0] % std::size(kStarts)];
    console.MoveCursor(static_cast<uint8_t>(start.column), static_cast<uint8_t>(start.row));
    console.SetAttribute(header[1]);
    // A first byte in the bottom right corner leaves the cursor in column 81.
    if (header[0] >= 128) renderer.RenderByte('#');
  }

  kb::OffscreenHost host;
  kb::Console console{host};
  kb::AnsiRenderer renderer{console};
};

// Stops the run when the two players differ in cells, cursor, attribute or renderer state.
void CheckSame(const Player& a, const Player& b) {
  kb::CellMemory cellsA;
  kb::CellMemory cellsB;
  a.console.CopyCellsTo(cellsA);
  b.console.CopyCellsTo(cellsB);
  if (!(cellsA == cellsB)) __builtin_trap();
  if (a.console.Cursor() != b.console.Cursor()) __builtin_trap();
  if (a.console.CurrentAttribute() != b.console.CurrentAttribute()) __builtin_trap();
  if (a.renderer.CurrentMode() != b.renderer.CurrentMode()) __builtin_trap();
  if (a.renderer.ParameterText() != b.renderer.ParameterText()) __builtin_trap();
  if (a.renderer.SavedPosition() != b.renderer.SavedPosition()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes) return 0;
  Player bytePath(data);
  Player blockPath(data);
  uint32_t seed = 0;
  std::memcpy(&seed, data + 2, sizeof seed);
  SizeChooser sizes(seed);
  const uint8_t* const input = data + kHeaderBytes;
  const size_t length = size - kHeaderBytes;
  for (size_t done = 0; done < length;) {
    const size_t block = sizes.Next(input + done, length - done);
    for (size_t i = done; i < done + block; ++i) bytePath.renderer.RenderByte(input[i]);
    blockPath.renderer.RenderBlock(input + done, block);
    done += block;
    CheckSame(bytePath, blockPath);
  }
  return 0;
}
