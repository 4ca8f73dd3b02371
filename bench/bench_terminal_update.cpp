// Bytes and time of the terminal update: one picker step (the cursor moves one column and one
// cell of the read-out changes), a screen whose every cell changes, and a full repaint.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "console/screen.h"
#include "terminal/terminal_output.h"

namespace {

using Cells = kb::Screen;

void Put(Cells& cells, int column, int row, uint8_t character, uint8_t attribute) {
  cells.At(row, column) = kb::Cell(character, attribute);
}

kb::ScreenView ViewOf(const Cells& cells, int column, int row) {
  return {cells, {row, column}};
}

// A layout-editor-like screen: a coloured picture in rows 1-23 and the two status rows.
Cells EditorScreen() {
  Cells cells;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      uint8_t attribute =
          static_cast<uint8_t>(((row + column / 10) % 7 + 1) << 4 | (column % 15 + 1));
      if (row == 24) attribute = 0x1F;
      if (row == 25) attribute = 0x70;
      const uint8_t character = row >= 24 ? ' ' : static_cast<uint8_t>(0xB0 + (row + column) % 4);
      Put(cells, column, row, character, attribute);
    }
  return cells;
}

// Updates the terminal from the first view to the second and back, once per iteration, and
// reports the mean bytes of one update.
void MeasureAlternatingUpdates(benchmark::State& state, kb::TerminalOutput& output,
                               const kb::ScreenView& first, const kb::ScreenView& second) {
  output.Repaint(first);
  size_t bytes = 0;
  int64_t updates = 0;
  bool forth = true;
  for (auto _ : state) {
    const auto result = output.Update(forth ? second : first);
    benchmark::DoNotOptimize(result.data());
    bytes += result.size();
    ++updates;
    forth = !forth;
  }
  state.counters["bytes_per_update"] = static_cast<double>(bytes) / static_cast<double>(updates);
}

// One step of the position picker: the read-out "(12,05)" becomes "(13,05)" and the cursor
// moves from (12, 5) to (13, 5), and back again.
void BM_PickerStep(benchmark::State& state) {
  kb::TerminalOutput output(false);
  Cells before = EditorScreen();
  Cells after = before;
  const char* readOut[2] = {"(12,05)", "(13,05)"};
  for (int k = 0; k < 7; ++k) {
    Put(before, 73 + k, 25, readOut[0][k], 0x70);
    Put(after, 73 + k, 25, readOut[1][k], 0x70);
  }
  MeasureAlternatingUpdates(state, output, ViewOf(before, 12, 5), ViewOf(after, 13, 5));
}
BENCHMARK(BM_PickerStep);

// Every cell changes: from the editor screen to a differently coloured one and back.
void BM_WholeScreenChanges(benchmark::State& state) {
  kb::TerminalOutput output(false);
  const Cells first = EditorScreen();
  Cells second = first;
  for (kb::Cell& cell : second.Cells())
    cell = kb::Cell(cell.Glyph(), static_cast<uint8_t>(cell.Attribute() ^ 0x11));
  MeasureAlternatingUpdates(state, output, ViewOf(first, 1, 1), ViewOf(second, 1, 1));
}
BENCHMARK(BM_WholeScreenChanges);

// The full 80x25 repaint after start, resize or continue, for 16 colours and for 24 bits.
void BM_FullRepaint(benchmark::State& state) {
  kb::TerminalOutput output(state.range(0) != 0);
  const Cells cells = EditorScreen();
  size_t bytes = 0;
  for (auto _ : state) {
    const auto result = output.Repaint(ViewOf(cells, 1, 1));
    benchmark::DoNotOptimize(result.data());
    bytes = result.size();
  }
  state.counters["bytes_per_repaint"] = static_cast<double>(bytes);
  state.SetLabel(state.range(0) != 0 ? "24-bit colour" : "16 colours");
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1);

// The full repaint of a plain screen: light grey on black, text in a few rows.
void BM_FullRepaintPlain(benchmark::State& state) {
  kb::TerminalOutput output(false);
  Cells cells;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) Put(cells, column, row, ' ', 0x07);
  for (int column = 10; column <= 70; ++column) Put(cells, column, 3, 'a' + column % 26, 0x07);
  size_t bytes = 0;
  for (auto _ : state) {
    const auto result = output.Repaint(ViewOf(cells, 1, 1));
    benchmark::DoNotOptimize(result.data());
    bytes = result.size();
  }
  state.counters["bytes_per_repaint"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullRepaintPlain);

}  // namespace

BENCHMARK_MAIN();
