// Bytes and time of the terminal update: one picker step (the cursor moves one column and one
// cell of the read-out changes), a screen whose every cell changes, a full repaint, and the
// workshop's arrow moves of a window on a demo screen, with their bytes per changed cell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef KB_HAVE_NCURSES
#include "bench/ncurses_count.h"
#endif
#include "base/cp437.h"
#include "console/colours.h"
#include "console/console.h"
#include "console/offscreen_host.h"
#include "console/screen.h"
#include "terminal/crash_farewell.h"
#include "terminal/cursor_moves.h"
#include "terminal/terminal_output.h"
#include "testing/sample_records.h"
#include "testing/scratch_folder.h"
#include "workshop/edits.h"
#include "workshop/view.h"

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
      if (row == kb::kInstructionRow) attribute = 0x1F;
      if (row == kb::kMenuRow) attribute = 0x70;
      const uint8_t character =
          row >= kb::kInstructionRow ? ' ' : static_cast<uint8_t>(0xB0 + (row + column) % 4);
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

// The editor screen with the picker's read-out "(12,05)" and with "(13,05)".
std::array<Cells, 2> PickerScreens() {
  std::array<Cells, 2> screens = {EditorScreen(), EditorScreen()};
  const char* readOut[2] = {"(12,05)", "(13,05)"};
  for (int k = 0; k < 7; ++k)
    for (int s = 0; s < 2; ++s)
      Put(screens[static_cast<size_t>(s)], 73 + k, 25, static_cast<uint8_t>(readOut[s][k]), 0x70);
  return screens;
}

// One step of the position picker: the read-out "(12,05)" becomes "(13,05)" and the cursor
// moves from (12, 5) to (13, 5), and back again.
void BM_PickerStep(benchmark::State& state) {
  kb::TerminalOutput output(false);
  const std::array<Cells, 2> screens = PickerScreens();
  MeasureAlternatingUpdates(state, output, ViewOf(screens[0], 12, 5), ViewOf(screens[1], 13, 5));
}
BENCHMARK(BM_PickerStep);

// The screen with every cell's colours changed.
Cells RecolouredScreen(const Cells& cells) {
  Cells recoloured = cells;
  for (kb::Cell& cell : recoloured.Cells())
    cell = kb::Cell(cell.Glyph(), static_cast<uint8_t>(cell.Attribute() ^ 0x11));
  return recoloured;
}

// Every cell changes: from the editor screen to a differently coloured one and back.
void BM_WholeScreenChanges(benchmark::State& state) {
  kb::TerminalOutput output(false);
  const Cells first = EditorScreen();
  const Cells second = RecolouredScreen(first);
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

// A plain screen: light grey on black, text in row 3.
Cells PlainScreen() {
  Cells cells;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) Put(cells, column, row, ' ', 0x07);
  for (int column = 10; column <= 70; ++column)
    Put(cells, column, 3, static_cast<uint8_t>('a' + column % 26), 0x07);
  return cells;
}

// The full repaint of a plain screen: light grey on black, text in a few rows.
void BM_FullRepaintPlain(benchmark::State& state) {
  kb::TerminalOutput output(false);
  const Cells cells = PlainScreen();
  size_t bytes = 0;
  for (auto _ : state) {
    const auto result = output.Repaint(ViewOf(cells, 1, 1));
    benchmark::DoNotOptimize(result.data());
    bytes = result.size();
  }
  state.counters["bytes_per_repaint"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullRepaintPlain);

// One screen as the workshop leaves it when it waits for the next key.
struct Frame {
  kb::Screen screen;
  kb::Position cursor;
};

// One key of the workshop and the screen after it; only arrow keys are measured.
struct KeyStep {
  const char* kind;
  bool arrow;
  Frame after;
};

// The workshop's screens for one series of keys: the first screen, then one per key.
struct KeySeries {
  Frame first;
  std::vector<KeyStep> steps;
};

// Arrow keys of one kind, repeated: rows and columns of each step, and whether they resize.
struct ArrowRun {
  const char* kind;
  int rows;
  int columns;
  bool resize;
  int count;
};

constexpr ArrowRun kArrowRuns[] = {{"right", 0, 1, false, 20}, {"down", 1, 0, false, 10},
                                   {"left", 0, -1, false, 10}, {"up", -1, 0, false, 5},
                                   {"resize", 0, 1, true, 5},  {"resize", 1, 0, true, 3},
                                   {"resize", 0, -1, true, 5}, {"resize", -1, 0, true, 3}};

constexpr const char* kMoveKinds[] = {"right", "down", "left", "up", "resize"};

// Situation 2 of a template on DEMO.2: window 1 (28x7, yellow on blue) with its name field in
// the row above it, and window 2 at the right, out of the way of window 1's moves.
kb::TemplateRecord WorkshopRecord() {
  kb::TemplateRecord record = kb::SoundRecord(3);
  // Left, Top, Right, Bottom, text colours, name start and end, name row, name colours, alignment.
  kb::WindowEntry(record, 2, 1) = {3, 4, 30, 10, 14, 1, 3, 30, 3, 15, 4, 2};
  kb::WindowEntry(record, 2, 2) = {55, 5, 78, 12, 15, 2, 55, 78, 4, 14, 5, 1};
  return record;
}

// The console's screen and cursor, copied.
Frame Shot(const kb::Console& console) {
  const kb::ScreenView view = console.View();
  return {view.screen, view.cursor};
}

// Draws what the workshop shows after each key of the series: window 1 of situation 2 selected,
// moved by the arrows, then the arrows switched to resizing and the window resized. Unmarked,
// rows 1-24 are the situation without the marking (row 25 stays the workshop line), to show
// what the marking costs. The demo screens are read from a scratch copy as the current folder.
KeySeries DrawWorkshopKeys(bool marked) {
  kb::ScratchFolder folder;
  for (const auto& entry : std::filesystem::directory_iterator(KB_SOURCE_DIR "/examples"))
    if (entry.path().filename().string().starts_with("DEMO."))
      std::filesystem::copy_file(entry.path(), entry.path().filename());
  kb::OffscreenHost host;
  kb::Console console(host);
  kb::WorkshopView view(console, "DEMO");
  kb::TemplateRecord record = WorkshopRecord();
  kb::ViewState state{2, 1, kb::ArrowMode::kMove, false, "", kb::MessageKind::kInfo};
  const auto draw = [&] {
    view.Draw(record, state);
    Frame frame = Shot(console);
    if (marked) return frame;
    view.DrawPlain(record, state.situation);
    const Frame plain = Shot(console);
    for (int row = 1; row < kb::kRows; ++row)
      for (int column = 1; column <= kb::kColumns; ++column)
        frame.screen.At(row, column) = plain.screen.At(row, column);
    return frame;
  };
  KeySeries series{draw(), {}};
  for (const ArrowRun& run : kArrowRuns) {
    const kb::ArrowMode mode = run.resize ? kb::ArrowMode::kResize : kb::ArrowMode::kMove;
    if (state.mode != mode) {
      state.mode = mode;
      series.steps.push_back({"mode", false, draw()});
    }
    for (int k = 0; k < run.count; ++k) {
      record = run.resize ? kb::ResizeWindow(record, 2, 1, run.rows, run.columns)
                          : kb::MoveWindow(record, 2, 1, run.rows, run.columns);
      state.modified = true;
      series.steps.push_back({run.kind, true, draw()});
    }
  }
  return series;
}

// The workshop's key series, drawn once.
const KeySeries& WorkshopKeys(bool marked) {
  static const KeySeries markedSeries = DrawWorkshopKeys(true);
  static const KeySeries plainSeries = DrawWorkshopKeys(false);
  return marked ? markedSeries : plainSeries;
}

int Digits(int number) {
  return static_cast<int>(std::to_string(number).size());
}

// Bytes of one colour's SGR parameters: 30-37/90-97 or 40-47, or 38;2;r;g;b and 48;2;r;g;b.
int ColourParameterLength(int colour, bool trueColour) {
  if (!trueColour) return 2;
  const kb::Rgb rgb = kb::kVgaPalette[static_cast<size_t>(colour)];
  return 5 + Digits(rgb.red) + 1 + Digits(rgb.green) + 1 + Digits(rgb.blue);
}

// Bytes of the shortest SGR from one attribute to another (-1: unknown, so reset and set all):
// only the differing parts of foreground, background and blink; 0 when they are equal.
int SgrLength(int from, int to, bool trueColour) {
  if (from == to) return 0;
  std::vector<int> parts;
  if (from < 0) parts.push_back(1);  // 0
  if (from < 0 || (from & 0x0F) != (to & 0x0F))
    parts.push_back(ColourParameterLength(to & 0x0F, trueColour));
  if (from < 0 || (from & 0x70) != (to & 0x70))
    parts.push_back(ColourParameterLength((to >> 4) & 7, trueColour));
  if ((from < 0 && (to & 0x80)) || (from >= 0 && (from & 0x80) != (to & 0x80)))
    parts.push_back((to & 0x80) ? 1 : 2);               // 5 or 25
  int length = 3 + static_cast<int>(parts.size()) - 1;  // ESC [ ... m and the separators
  for (int part : parts) length += part;
  return length;
}

// What one update costs. A cell really changed when its glyph or its attribute differs. The
// least bytes those cells need in a given order are: each one's UTF-8 glyph (1-3 bytes), an SGR
// of only the colour parts that differ from the cell drawn before it, and the cheapest cursor
// move (from the terminal's repertoire, redrawing unchanged cells included) wherever the next
// changed cell is not where the cursor stands, plus the move to the final cursor position. The
// output chooses between two orders, reading order and colour by colour; `least` is the fewer.
struct UpdateCost {
  int cells = 0;
  int written = 0;
  int least = 0;       // in the cheaper of the two orders
  int glyphBytes = 0;  // the changed cells' glyphs: written and least alike
  int leastSgr = 0;    // SGRs and moves of the cheaper order
  int leastMoves = 0;
  int writtenSgr = 0;
  int writtenMoves = 0;  // cursor moves and unchanged cells drawn again
  int reading = 0;       // the least bytes in reading order
  int byColour = 0;      // the least bytes when the changed cells are drawn colour by colour
  bool groupedWins = false;
};

// The bytes of glyphs, SGRs and cheapest cursor moves that draw the given cells in the given
// order, from `attribute` on, and end at the final cursor; `attribute` becomes the last one drawn.
UpdateCost DrawingCost(const Frame& before, const Frame& after,
                       const std::vector<kb::Position>& order, bool trueColour, int& attribute) {
  UpdateCost cost;
  kb::Screen front = before.screen;
  std::optional<kb::Position> cursor = kb::ClampToScreen(before.cursor);
  const auto moveTo = [&](kb::Position to) {
    const kb::MoveContext context{
        .screen = after.screen, .front = &front, .attribute = attribute, .cursor = cursor};
    cost.leastMoves += kb::CheapestMove(context, to).Length();
    cursor = to;
  };
  for (const kb::Position at : order) {
    const kb::Cell cell = after.screen.At(at.row, at.column);
    ++cost.cells;
    moveTo(at);
    cost.leastSgr += SgrLength(attribute, cell.Attribute(), trueColour);
    attribute = cell.Attribute();
    cost.glyphBytes += static_cast<int>(kb::Cp437Glyph(cell.Glyph()).size());
    front.At(at.row, at.column) = cell;
    cursor = kb::Position{at.row, at.column + 1};
  }
  moveTo(kb::ClampToScreen(after.cursor));
  cost.least = cost.glyphBytes + cost.leastSgr + cost.leastMoves;
  return cost;
}

// The changed cells in reading order.
std::vector<kb::Position> ChangedCells(const Frame& before, const Frame& after) {
  std::vector<kb::Position> cells;
  for (int row = 1; row <= kb::kRows; ++row)
    for (int column = 1; column <= kb::kColumns; ++column)
      if (after.screen.At(row, column) != before.screen.At(row, column))
        cells.push_back({row, column});
  return cells;
}

// The changed cells colour by colour (the terminal's present attribute first, then in the order
// they first appear), each colour's cells in reading order.
std::vector<kb::Position> ChangedCellsByColour(const Frame& after,
                                               const std::vector<kb::Position>& changed,
                                               int attribute) {
  std::vector<int> colours = {attribute};
  for (const kb::Position at : changed) {
    const int colour = after.screen.At(at.row, at.column).Attribute();
    if (std::find(colours.begin(), colours.end(), colour) == colours.end())
      colours.push_back(colour);
  }
  std::vector<kb::Position> cells;
  for (const int colour : colours)
    for (const kb::Position at : changed)
      if (after.screen.At(at.row, at.column).Attribute() == colour) cells.push_back(at);
  return cells;
}

// Counts the changed cells and the least bytes they need in reading order and colour by colour;
// the cheaper (reading order on a tie, as the output chooses) sets the least. `attribute` is the
// terminal's attribute before the update and becomes the one after it in the cheaper order.
UpdateCost CountLeast(const Frame& before, const Frame& after, bool trueColour, int& attribute) {
  const std::vector<kb::Position> changed = ChangedCells(before, after);
  const std::vector<kb::Position> byColour = ChangedCellsByColour(after, changed, attribute);
  int readingAttribute = attribute;
  int groupedAttribute = attribute;
  const UpdateCost reading = DrawingCost(before, after, changed, trueColour, readingAttribute);
  const UpdateCost grouped = DrawingCost(before, after, byColour, trueColour, groupedAttribute);
  const bool groupedWins = grouped.least < reading.least;
  UpdateCost cost = groupedWins ? grouped : reading;
  attribute = groupedWins ? groupedAttribute : readingAttribute;
  cost.reading = reading.least;
  cost.byColour = grouped.least;
  cost.groupedWins = groupedWins;
  return cost;
}

// Sorts the written bytes into SGRs and cursor moves; the rest are glyphs, and those beyond the
// changed cells' own are unchanged cells drawn again in place of a move.
void SplitWritten(std::string_view bytes, UpdateCost& cost) {
  int glyphs = 0;
  for (size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t end = i + 2;
      while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';'))
        ++end;
      const int length = static_cast<int>(end + 1 - i);
      (end < bytes.size() && bytes[end] == 'm' ? cost.writtenSgr : cost.writtenMoves) += length;
      i = end + 1;
    } else if (bytes[i] == '\r' || bytes[i] == '\n') {
      ++cost.writtenMoves;
      ++i;
    } else {
      ++glyphs;
      ++i;
    }
  }
  cost.written = static_cast<int>(bytes.size());
  cost.writtenMoves += glyphs - cost.glyphBytes;
}

// The cost of every key of the series, fed through the terminal output as the host does.
std::vector<UpdateCost> MeasureKeys(const KeySeries& series, bool trueColour) {
  kb::TerminalOutput output(trueColour);
  output.Repaint({series.first.screen, series.first.cursor});
  int attribute = series.first.screen.At(kb::kRows, kb::kColumns).Attribute();
  std::vector<UpdateCost> costs;
  const Frame* before = &series.first;
  for (const KeyStep& step : series.steps) {
    UpdateCost cost = CountLeast(*before, step.after, trueColour, attribute);
    SplitWritten(output.Update({step.after.screen, step.after.cursor}), cost);
    costs.push_back(cost);
    before = &step.after;
  }
  return costs;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double Worst(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

double Ratio(int numerator, int denominator) {
  return denominator == 0 ? 0.0 : static_cast<double>(numerator) / denominator;
}

// The sums and the per-move ratios of the arrow moves of one kind (nullptr: every kind).
struct MoveFigures {
  int moves = 0;
  int groupedWins = 0;  // updates where colour by colour is the cheaper order
  UpdateCost total;
  std::vector<double> perCell;
  std::vector<double> perLeast;
};

MoveFigures FiguresOf(const KeySeries& series, const std::vector<UpdateCost>& costs,
                      const char* kind) {
  MoveFigures figures;
  for (size_t k = 0; k < costs.size(); ++k) {
    const KeyStep& step = series.steps[k];
    if (!step.arrow || (kind != nullptr && std::string_view(kind) != step.kind)) continue;
    const UpdateCost& cost = costs[k];
    ++figures.moves;
    figures.total.cells += cost.cells;
    figures.total.written += cost.written;
    figures.total.least += cost.least;
    figures.total.glyphBytes += cost.glyphBytes;
    figures.total.leastSgr += cost.leastSgr;
    figures.total.leastMoves += cost.leastMoves;
    figures.total.writtenSgr += cost.writtenSgr;
    figures.total.writtenMoves += cost.writtenMoves;
    figures.total.reading += cost.reading;
    figures.total.byColour += cost.byColour;
    figures.groupedWins += cost.groupedWins ? 1 : 0;
    figures.perCell.push_back(Ratio(cost.written, cost.cells));
    figures.perLeast.push_back(Ratio(cost.written, cost.least));
  }
  return figures;
}

void PrintFigureRow(const char* name, const MoveFigures& f) {
  std::printf("  %-8s %5d %6d %7d %7d %6.2f %5.2f %5.2f  %5.3f %5.3f  %7d %7d %7d\n", name, f.moves,
              f.total.cells, f.total.written, f.total.least, Ratio(f.total.written, f.total.cells),
              Median(f.perCell), Worst(f.perCell), Median(f.perLeast), Worst(f.perLeast),
              f.total.reading, f.total.byColour, f.groupedWins);
}

// Prints the bytes of the workshop's arrow moves against the goal of 1.3, for both colour modes.
// The goal is held as written bytes over the least bytes the changed cells need: bytes per
// changed cell cannot reach 1.3 by construction, as a box-drawing or block glyph alone takes 3
// UTF-8 bytes and a change of colour between adjacent cells at least a 5-byte SGR (16 colours);
// the marking turns over both colours of a cell, so each of its edges costs a full SGR. The
// columns of each order alone show what choosing between them saves.
void PrintWorkshopFigures() {
  constexpr double kGoal = 1.3;
  std::printf(
      "\nWorkshop arrow moves, 80x25: DEMO.2, situation 2, window 1 of 2 selected (28x7, name\n"
      "field above), moved right x20, down x10, left x10, up x5, then resized (+5/+3/-5/-3).\n"
      "changed cells: glyph or attribute differ. least: their UTF-8 glyphs + SGRs of the changed\n"
      "colour parts + the cheapest cursor moves, per update in the cheaper of two orders: reading\n"
      "order, or colour by colour (the present colour first, then as they first appear). The\n"
      "output builds both and writes the shorter. Goal %.1f, held as written / least.\n",
      kGoal);
  for (const bool trueColour : {false, true}) {
    const KeySeries& series = WorkshopKeys(true);
    const std::vector<UpdateCost> costs = MeasureKeys(series, trueColour);
    std::printf("\n%s:\n", trueColour ? "24-bit colour" : "16 colours");
    std::printf("  %-8s %5s %6s %7s %7s %-18s %-12s %s\n", "", "", "", "", "", "  bytes/cell",
                "written/least", "  least of each order alone");
    std::printf("  %-8s %5s %6s %7s %7s %6s %5s %5s  %5s %5s  %7s %7s %7s\n", "kind", "moves",
                "cells", "written", "least", "all", "med", "worst", "med", "worst", "reading",
                "colour", "colour<");
    for (const char* kind : kMoveKinds) PrintFigureRow(kind, FiguresOf(series, costs, kind));
    const MoveFigures all = FiguresOf(series, costs, nullptr);
    PrintFigureRow("overall", all);
    const UpdateCost& t = all.total;
    std::printf(
        "  (colour<: the moves where colour by colour is the cheaper order)\n"
        "  where the bytes go: glyphs of changed cells %d (%.0f%%), SGR %d (%.0f%%, least %d), "
        "cursor moves %d (%.0f%%, least %d)\n",
        t.glyphBytes, 100.0 * Ratio(t.glyphBytes, t.written), t.writtenSgr,
        100.0 * Ratio(t.writtenSgr, t.written), t.leastSgr, t.writtenMoves,
        100.0 * Ratio(t.writtenMoves, t.written), t.leastMoves);
    std::printf(
        "  against reading order alone (least %d): %d bytes fewer (%.0f%%)\n"
        "  goal %.1f: written/least worst %.3f (%s); bytes per changed cell median %.2f, worst "
        "%.2f (%s; glyphs alone %.2f)\n",
        t.reading, t.reading - t.written, 100.0 * Ratio(t.reading - t.written, t.reading), kGoal,
        Worst(all.perLeast), Worst(all.perLeast) <= kGoal ? "met" : "missed", Median(all.perCell),
        Worst(all.perCell), Worst(all.perCell) <= kGoal ? "met" : "missed",
        Ratio(t.glyphBytes, t.cells));
    const KeySeries& plain = WorkshopKeys(false);
    const MoveFigures unmarked = FiguresOf(plain, MeasureKeys(plain, trueColour), nullptr);
    std::printf(
        "  without the marking: cells %d, written %d (%.2f bytes/cell), so the marking costs "
        "%d cells and %d bytes\n",
        unmarked.total.cells, unmarked.total.written,
        Ratio(unmarked.total.written, unmarked.total.cells), t.cells - unmarked.total.cells,
        t.written - unmarked.total.written);
  }
}

// The time and bytes of one workshop arrow move: through the series and back, key by key.
void BM_WorkshopArrowMove(benchmark::State& state) {
  const bool trueColour = state.range(0) != 0;
  const KeySeries& series = WorkshopKeys(true);
  std::vector<const Frame*> frames = {&series.first};
  for (const KeyStep& step : series.steps) frames.push_back(&step.after);
  kb::TerminalOutput output(trueColour);
  output.Repaint({frames[0]->screen, frames[0]->cursor});
  size_t bytes = 0;
  int64_t updates = 0;
  size_t index = 0;
  int direction = 1;
  for (auto _ : state) {
    if (index + static_cast<size_t>(direction) >= frames.size()) direction = -direction;
    index += static_cast<size_t>(direction);
    const auto result = output.Update({frames[index]->screen, frames[index]->cursor});
    benchmark::DoNotOptimize(result.data());
    bytes += result.size();
    ++updates;
  }
  state.counters["bytes_per_update"] = static_cast<double>(bytes) / static_cast<double>(updates);
  state.SetLabel(trueColour ? "24-bit colour" : "16 colours");
}
BENCHMARK(BM_WorkshopArrowMove)->Arg(0)->Arg(1);

// What the host once did for the crash farewell after every update: the whole last screen
// built as bytes (the workshop's screens in turn), beside what it does now.
void BM_FarewellBuiltPerUpdate(benchmark::State& state) {
  const KeySeries& series = WorkshopKeys(true);
  kb::TerminalOutput farewell(false);
  size_t index = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const Frame& frame = series.steps[index].after;
    index = (index + 1) % series.steps.size();
    const auto result = farewell.Leave({frame.screen, frame.cursor});
    benchmark::DoNotOptimize(result.data());
    bytes += result.size();
  }
  state.counters["bytes_per_update"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FarewellBuiltPerUpdate);

// The crash farewell now: the last screen kept as cells, encoded only by a crash.
void BM_FarewellKeptPerUpdate(benchmark::State& state) {
  const KeySeries& series = WorkshopKeys(true);
  kb::CrashFarewell farewell(false, {});
  size_t index = 0;
  for (auto _ : state) {
    const Frame& frame = series.steps[index].after;
    index = (index + 1) % series.steps.size();
    farewell.Keep({frame.screen, frame.cursor});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FarewellKeptPerUpdate);

#ifdef KB_HAVE_NCURSES
// A sequence of screens for the comparison with ncurses; the first is painted in full.
struct ScreenSequence {
  const char* name;
  std::vector<kb::ScreenView> screens;
};

// Our bytes for a sequence, in 16 colours: the start (alternate screen) and the full paint, then
// one update per further screen.
std::vector<size_t> OurBytes(const std::vector<kb::ScreenView>& screens, bool erasesRuns) {
  kb::TerminalOutput output(false, kb::DrawingOrder::kCheaper, erasesRuns);
  output.SetWindowSize(kb::kColumns, kb::kRows);  // as ncurses is told
  std::vector<size_t> bytes;
  for (size_t k = 0; k < screens.size(); ++k) {
    if (k == 0) {
      const size_t start = output.Enter().size();
      bytes.push_back(start + output.Repaint(screens[0]).size());
    } else {
      bytes.push_back(output.Update(screens[k]).size());
    }
  }
  return bytes;
}

// Totals of a comparison and the updates where ncurses wrote fewer bytes than we did.
struct Comparison {
  size_t drawn = 0;  // ours without ECH
  size_t ncursesScreen = 0;
  size_t erased = 0;  // ours with ECH
  size_t ncursesXterm = 0;
  int updates = 0;
  int ncursesFewerThanDrawn = 0;
  int ncursesFewerThanErased = 0;

  // Adds one update's figures.
  void Add(size_t ourDrawn, size_t screenBytes, size_t ourErased, size_t xtermBytes) {
    drawn += ourDrawn;
    ncursesScreen += screenBytes;
    erased += ourErased;
    ncursesXterm += xtermBytes;
    ++updates;
    ncursesFewerThanDrawn += screenBytes < ourDrawn ? 1 : 0;
    ncursesFewerThanErased += xtermBytes < ourErased ? 1 : 0;
  }
  // Adds another comparison's totals.
  void Add(const Comparison& other) {
    drawn += other.drawn;
    ncursesScreen += other.ncursesScreen;
    erased += other.erased;
    ncursesXterm += other.ncursesXterm;
    updates += other.updates;
    ncursesFewerThanDrawn += other.ncursesFewerThanDrawn;
    ncursesFewerThanErased += other.ncursesFewerThanErased;
  }
};

// Prints one sequence's bytes per screen, ours without ECH / ncurses' on screen-256color (no
// bce) and ours with ECH / ncurses' on xterm-256color, and adds its updates to the totals; "!"
// marks a pair where ncurses wrote fewer.
void PrintSequence(const ScreenSequence& sequence, Comparison& all) {
  const std::vector<size_t> drawn = OurBytes(sequence.screens, false);
  const std::vector<size_t> erased = OurBytes(sequence.screens, true);
  const std::vector<size_t> onScreen = kb::NcursesRefreshBytes(sequence.screens, "screen-256color");
  const std::vector<size_t> onXterm = kb::NcursesRefreshBytes(sequence.screens, "xterm-256color");
  Comparison sums;
  std::printf("\n%s (start and full paint, then %zu updates):\n ", sequence.name,
              sequence.screens.size() - 1);
  for (size_t k = 0; k < drawn.size(); ++k) {
    std::printf(" %3zu:%5zu/%5zu%s%5zu/%5zu%s", k, drawn[k], onScreen[k],
                onScreen[k] < drawn[k] ? "!" : " ", erased[k], onXterm[k],
                onXterm[k] < erased[k] ? "!" : " ");
    if (k % 3 == 2) std::printf("\n ");
    if (k > 0) sums.Add(drawn[k], onScreen[k], erased[k], onXterm[k]);  // updates only
  }
  if (sums.updates > 0)
    std::printf("\n  updates' total: %zu/%zu without ECH, %zu/%zu with ECH (%.2f of ncurses')",
                sums.drawn, sums.ncursesScreen, sums.erased, sums.ncursesXterm,
                static_cast<double>(sums.erased) / static_cast<double>(sums.ncursesXterm));
  std::printf("\n");
  all.Add(sums);
}

// Prints the bytes of the benchmark's screens as we write them and as ncursesw writes them on
// xterm-256color, 16 colours.
void PrintNcursesComparison() {
  std::printf(
      "\nAgainst ncursesw (newterm at 80x25, the same 16 colours as colour pairs, the same glyphs\n"
      "through mvadd_wch, refresh per screen), 16 colours: bytes per screen as ours without ECH /\n"
      "ncurses on screen-256color (no bce), then ours with ECH / ncurses on xterm-256color (bce);\n"
      "\"!\" where ncurses wrote fewer. Screen 0 is the start and full paint (ours: alternate\n"
      "screen and repaint; ncurses: its start-up sequences and first refresh).\n");
  const std::array<Cells, 2> picker = PickerScreens();
  const Cells editor = EditorScreen();
  const Cells recoloured = RecolouredScreen(editor);
  const Cells plain = PlainScreen();
  const KeySeries& workshop = WorkshopKeys(true);
  std::vector<ScreenSequence> sequences = {
      {"Picker step, forth and back",
       {ViewOf(picker[0], 12, 5), ViewOf(picker[1], 13, 5), ViewOf(picker[0], 12, 5)}},
      {"Every cell recoloured, forth and back",
       {ViewOf(editor, 1, 1), ViewOf(recoloured, 1, 1), ViewOf(editor, 1, 1)}},
      {"Full paint of the editor screen", {ViewOf(editor, 1, 1)}},
      {"Full paint of the plain screen", {ViewOf(plain, 1, 1)}},
      {"Workshop arrow moves", {{workshop.first.screen, workshop.first.cursor}}},
  };
  for (const KeyStep& step : workshop.steps)
    sequences.back().screens.push_back({step.after.screen, step.after.cursor});
  Comparison all;
  for (const ScreenSequence& sequence : sequences) PrintSequence(sequence, all);
  std::printf(
      "\nAll %d updates: without ECH %zu bytes, ncurses on screen-256color %zu; with ECH %zu,\n"
      "ncurses on xterm-256color %zu. ncurses fewer in %d updates without ECH, %d with ECH\n",
      all.updates, all.drawn, all.ncursesScreen, all.erased, all.ncursesXterm,
      all.ncursesFewerThanDrawn, all.ncursesFewerThanErased);
}
#endif

}  // namespace

// Prints each workshop update's bytes without and with the erasing of blank runs (ECH).
void PrintErasingFigures() {
  for (const bool trueColour : {false, true}) {
    const KeySeries& series = WorkshopKeys(true);
    kb::TerminalOutput drawn(trueColour, kb::DrawingOrder::kCheaper, false);
    kb::TerminalOutput erased(trueColour);
    drawn.Repaint({series.first.screen, series.first.cursor});
    erased.Repaint({series.first.screen, series.first.cursor});
    std::printf("\nWorkshop updates, %s: bytes without ECH (old) and with it (new)\n ",
                trueColour ? "24-bit colour" : "16 colours");
    size_t oldTotal = 0;
    size_t newTotal = 0;
    int fewer = 0;
    int more = 0;
    for (size_t k = 0; k < series.steps.size(); ++k) {
      const kb::ScreenView view{series.steps[k].after.screen, series.steps[k].after.cursor};
      const size_t oldBytes = drawn.Update(view).size();
      const size_t newBytes = erased.Update(view).size();
      oldTotal += oldBytes;
      newTotal += newBytes;
      fewer += newBytes < oldBytes ? 1 : 0;
      more += newBytes > oldBytes ? 1 : 0;
      std::printf(" %zu/%zu", oldBytes, newBytes);
      if (k % 10 == 9) std::printf("\n ");
    }
    std::printf("\n  total %zu -> %zu bytes; %d updates fewer, %d more\n", oldTotal, newTotal,
                fewer, more);
  }
}

// Runs the benchmarks, then prints the workshop's update figures, which depend on no timing.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintWorkshopFigures();
  PrintErasingFigures();
#ifdef KB_HAVE_NCURSES
  PrintNcursesComparison();
#endif
  return 0;
}
