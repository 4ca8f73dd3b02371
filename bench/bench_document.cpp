// The workshop's undo history under a realistic mix of edits (one-cell window moves, settings
// changes, copies of the previous situation): the time of one step, and for 10,000 and 100,000
// edits the memory the history holds (as the history counts it and as the allocator counts it),
// before and after undoing them all, and the longest single step, beside the earlier design that
// kept a whole record per step, measured in the same run.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "template/record.h"
#include "testing/sample_records.h"
#include "workshop/document.h"
#include "workshop/edits.h"

namespace {

using kb::TemplateRecord;

// The earlier history, for comparison: every earlier and every undone state as a whole record.
class WholeRecordHistory {
 public:
  explicit WholeRecordHistory(const TemplateRecord& opened) : current_(opened) {}
  const TemplateRecord& Record() const { return current_; }

  // Keeps the current record for undo and makes `changed` current.
  bool Apply(const TemplateRecord& changed) {
    if (kb::SameBytes(changed, current_)) return false;
    undo_.push_back(current_);
    redo_.clear();
    current_ = changed;
    return true;
  }

  // Goes back to the record before the last step.
  bool Undo() {
    if (undo_.empty()) return false;
    redo_.push_back(current_);
    current_ = undo_.back();
    undo_.pop_back();
    return true;
  }

  // The bytes both lists hold.
  size_t HistoryBytes() const {
    return (undo_.capacity() + redo_.capacity()) * sizeof(TemplateRecord);
  }

 private:
  TemplateRecord current_;
  std::vector<TemplateRecord> undo_;
  std::vector<TemplateRecord> redo_;
};

// A template for ten users whose name fields span their windows' columns, so that a window
// moves sideways as well as up and down.
TemplateRecord StartRecord() {
  TemplateRecord record = kb::SoundRecord(kb::kMaxUsers);
  for (int s = 1; s <= kb::kSituations; ++s)
    for (int w = 1; w <= s; ++w) {
      kb::WindowLayout& entry = kb::WindowEntry(record, s, w);
      entry.NameStart = entry.Left;
      entry.NameEnd = entry.Right;
    }
  return record;
}

// The edits an operator makes, drawn from a fixed seed: mostly a window moved by one cell (3 or
// 4 bytes), now and then a new description (up to 80 bytes) or a copy of the previous situation
// (up to 108 bytes).
class EditMix {
 public:
  // The next edit of the current record (it may change nothing, as an arrow at the edge).
  TemplateRecord Next(const TemplateRecord& current) {
    const unsigned kind = random_() % 20;
    const int s = 2 + static_cast<int>(random_() % (kb::kSituations - 1));
    if (kind < 3) return NewDescription(current);
    if (kind < 6) return kb::CopyPreviousSituation(current, s);
    const int w = 1 + static_cast<int>(random_() % static_cast<unsigned>(s));
    static constexpr int kRows[] = {1, -1, 0, 0};
    static constexpr int kColumns[] = {0, 0, 1, -1};
    const unsigned direction = random_() % 4;
    return kb::MoveWindow(current, s, w, kRows[direction], kColumns[direction]);
  }

 private:
  // The record with a description of 40 to 79 random letters.
  TemplateRecord NewDescription(TemplateRecord record) {
    std::string text(40 + random_() % 40, ' ');
    for (char& c : text) c = static_cast<char>('a' + random_() % 26);
    kb::StoreText(record.Description, text);
    return record;
  }

  std::mt19937 random_{2389};
};

// Bytes the allocator has handed out and not yet taken back.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Microseconds since `start` on the steady clock.
double MicrosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

// What one run of edits, undoing them all and one more edit showed.
struct Figures {
  size_t historyBytes = 0;  // after the edits, as the history counts them
  size_t heapBytes = 0;     // after the edits, as the allocator counts them
  size_t undoneBytes = 0;   // after undoing them all, as the history counts them
  double meanApplyUs = 0;
  double worstApplyUs = 0;
  double worstUndoUs = 0;
  double applyAfterUndoUs = 0;  // the edit that lets every undone step go
};

// Applies `edits` steps of the mix, timing each, then undoes them all and applies one more.
template <typename History>
Figures Measure(int edits) {
  Figures figures;
  const size_t heapBefore = HeapInUse();
  History history(StartRecord());
  EditMix mix;
  double totalUs = 0;
  for (int done = 0; done < edits;) {
    const TemplateRecord next = mix.Next(history.Record());
    const auto start = std::chrono::steady_clock::now();
    const bool stepped = history.Apply(next);
    const double us = MicrosecondsSince(start);
    if (!stepped) continue;
    ++done;
    totalUs += us;
    figures.worstApplyUs = std::max(figures.worstApplyUs, us);
  }
  figures.meanApplyUs = totalUs / edits;
  figures.historyBytes = history.HistoryBytes();
  figures.heapBytes = HeapInUse() - heapBefore;
  for (bool more = true; more;) {
    const auto start = std::chrono::steady_clock::now();
    more = history.Undo();
    figures.worstUndoUs = std::max(figures.worstUndoUs, MicrosecondsSince(start));
  }
  figures.undoneBytes = history.HistoryBytes();
  TemplateRecord last = history.Record();
  kb::StoreText(last.StatusText, "Noch einmal");
  const auto start = std::chrono::steady_clock::now();
  history.Apply(last);
  figures.applyAfterUndoUs = MicrosecondsSince(start);
  figures.worstApplyUs = std::max(figures.worstApplyUs, figures.applyAfterUndoUs);
  return figures;
}

// Mebibytes of a byte count.
double MiB(size_t bytes) {
  return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Prints one line of the comparison table.
void PrintFigures(const char* design, int edits, const Figures& f) {
  std::printf("  %-13s %7d %9.2f %9.1f %10.2f %10.2f %8.2f %9.1f %9.1f %11.1f\n", design, edits,
              MiB(f.historyBytes), static_cast<double>(f.historyBytes) / edits, MiB(f.heapBytes),
              MiB(f.undoneBytes), f.meanApplyUs, f.worstApplyUs, f.worstUndoUs, f.applyAfterUndoUs);
}

// Prints the memory and worst steps of both designs at 10,000 and 100,000 edits.
void PrintHistoryFigures() {
  std::printf(
      "\nUndo history, a mix of edits (70%% one-cell moves, 15%% descriptions, 15%% copies)\n"
      "  %-13s %7s %9s %9s %10s %10s %8s %9s %9s %11s\n",
      "design", "edits", "MiB", "B/edit", "heap MiB", "undone MiB", "mean us", "worst us",
      "undo us", "after undo");
  for (const int edits : {10000, 100000}) {
    PrintFigures("changed bytes", edits, Measure<kb::TemplateDocument>(edits));
    PrintFigures("whole record", edits, Measure<WholeRecordHistory>(edits));
  }
  std::printf(
      "  MiB / B/edit: the history's own count after the edits; heap MiB: the allocator's;\n"
      "  undone MiB: after undoing them all; worst us: the longest single Apply, the one after\n"
      "  undoing all (after undo) among them; undo us: the longest single Undo.\n");
}

// One edit of the mix and its step, on a history grown by `state.range(0)` steps already.
template <typename History>
void BM_Apply(benchmark::State& state) {
  History history(StartRecord());
  EditMix mix;
  for (int64_t i = 0; i < state.range(0); ++i) history.Apply(mix.Next(history.Record()));
  for (auto _ : state) {
    const TemplateRecord next = mix.Next(history.Record());
    benchmark::DoNotOptimize(history.Apply(next));
  }
}
// A fixed count of iterations: the whole records of the earlier design add up.
BENCHMARK_TEMPLATE(BM_Apply, kb::TemplateDocument)->Arg(0)->Arg(10000)->Iterations(10000);
BENCHMARK_TEMPLATE(BM_Apply, WholeRecordHistory)->Arg(0)->Arg(10000)->Iterations(10000);

}  // namespace

// Runs the benchmarks, then prints the history's figures.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintHistoryFigures();
  return 0;
}
