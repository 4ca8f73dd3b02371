// What a page key in the preview and the workshop's check cost: the screen file read and played
// again on every key (as before), beside the situation drawn from the screen's kept cells. The
// screens are the bundled DEMO.1 and a 1 MB and a 50 MB screen made of real screen bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ansi/playback.h"
#include "ansi/renderer.h"
#include "chat/check.h"
#include "chat/composer.h"
#include "chat/played_screens.h"
#include "console/console.h"
#include "console/offscreen_host.h"
#include "console/snapshot.h"
#include "template/record.h"
#include "testing/corpus.h"
#include "testing/sample_records.h"

namespace {

namespace fs = std::filesystem;

// The size of the large screen: the corpus's screen, or the bundled screens repeated to it.
constexpr size_t kLargeBytes = 1000000;
// How many times over the largest screen holds the large one.
constexpr int kHugeRepeats = 50;

// The bytes of a file; empty when it cannot be read.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The bundled screens DEMO.1 ... DEMO.10, one after the other.
std::string BundledScreens() {
  std::string bytes;
  for (int k = 1; k <= kb::kSituations; ++k)
    bytes += FileBytes(fs::path(KB_SOURCE_DIR) / "examples" / ("DEMO." + std::to_string(k)));
  return bytes;
}

// A temporary folder of screens, removed at the end: BENCH.1 the bundled DEMO.1 as it is,
// BENCH.2 a 1 MB screen (the corpus's JD-CH01.ANS, or the bundled screens repeated to 1 MB) and
// BENCH.3 that screen 50 times over.
class ScreenFolder {
 public:
  ScreenFolder() {
    const std::string small = FileBytes(fs::path(KB_SOURCE_DIR) / "examples" / "DEMO.1");
    const std::string bundled = BundledScreens();
    if (small.empty() || bundled.empty()) return;
    std::string large = FileBytes(kb::test::CorpusFolder() / "JD-CH01.ANS");
    source_ = "corpus JD-CH01.ANS";
    if (large.empty()) {
      source_ = "DEMO.* repeated";
      while (large.size() < kLargeBytes) large += bundled;
    }
    folder_ = fs::temp_directory_path() / ("kb-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    std::ofstream(folder_ / "BENCH.1", std::ios::binary) << small;
    std::ofstream(folder_ / "BENCH.2", std::ios::binary) << large;
    std::ofstream huge(folder_ / "BENCH.3", std::ios::binary);
    for (int i = 0; i < kHugeRepeats; ++i) huge << large;
  }
  ~ScreenFolder() {
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  bool Ready() const { return !folder_.empty(); }
  // NAME of the screens, with the folder.
  std::string Name() const { return (folder_ / "BENCH").string(); }
  // What screen s is, for the labels.
  std::string Label(int s) const {
    if (s == 1) return "DEMO.1 screen";
    return (s == 2 ? "1 MB screen (" : "50 MB screen (") + source_ + ")";
  }

 private:
  fs::path folder_;
  std::string source_;
};

const ScreenFolder& Screens() {
  static const ScreenFolder folder;
  return folder;
}

// The number of screens the folder holds, which is also the template's number of users.
constexpr int kScreens = 3;

// The template the situations are drawn with.
const kb::TemplateRecord& Record() {
  static const kb::TemplateRecord record = kb::SoundRecord(kScreens);
  return record;
}

// Skips the benchmark when the bundled screens cannot be read; true when it can run.
bool Prepared(benchmark::State& state) {
  if (Screens().Ready()) return true;
  state.SkipWithError("the bundled screens examples/DEMO.* cannot be read");
  return false;
}

// As before: every page key opened NAME.s and played it with a fresh renderer, then drew the
// layout over it.
void BM_PageKey_ScreenPlayedFromFile(benchmark::State& state) {
  if (!Prepared(state)) return;
  const int s = static_cast<int>(state.range(0));
  kb::OffscreenHost host;
  kb::Console console(host);
  kb::ScreenSnapshot snapshot;
  auto buffer = std::make_unique<kb::ReadBuffer>();
  for (auto _ : state) {
    kb::AnsiRenderer renderer(console);
    kb::AnsiPlayer player(console, renderer, snapshot, *buffer);
    benchmark::DoNotOptimize(player.PlayScreen(Screens().Name(), s));
    kb::DrawSituationLayout(console, Record(), s);
  }
  state.SetLabel(Screens().Label(s) + ", before");
}
BENCHMARK(BM_PageKey_ScreenPlayedFromFile)->DenseRange(1, kScreens)->Unit(benchmark::kMillisecond);

// Now: the screen is played on the situation's first showing; every page key after that draws
// it from its kept cells.
void BM_PageKey_ScreenFromKeptCells(benchmark::State& state) {
  if (!Prepared(state)) return;
  const int s = static_cast<int>(state.range(0));
  kb::OffscreenHost host;
  kb::Console console(host);
  kb::SituationComposer composer(console, Record(), Screens().Name());
  composer.Compose(s);
  for (auto _ : state) benchmark::DoNotOptimize(composer.Compose(s));
  state.SetLabel(Screens().Label(s) + ", now");
}
BENCHMARK(BM_PageKey_ScreenFromKeptCells)->DenseRange(1, kScreens)->Unit(benchmark::kMicrosecond);

// As before: the workshop's check played every screen again.
void BM_WorkshopCheck_ScreensPlayedAgain(benchmark::State& state) {
  if (!Prepared(state)) return;
  kb::OffscreenHost host;
  kb::Console console(host);
  for (auto _ : state)
    benchmark::DoNotOptimize(kb::CheckScreens(console, Screens().Name(), kScreens));
  state.SetLabel("DEMO.1 + 1 MB + 50 MB screens, before");
}
BENCHMARK(BM_WorkshopCheck_ScreensPlayedAgain)->Unit(benchmark::kMillisecond);

// Now: the check reads the fit of the screens the view has played and kept.
void BM_WorkshopCheck_KeptScreens(benchmark::State& state) {
  if (!Prepared(state)) return;
  kb::OffscreenHost host;
  kb::Console console(host);
  kb::PlayedScreens screens(console, Screens().Name());
  kb::CheckScreens(screens, kScreens);
  for (auto _ : state) benchmark::DoNotOptimize(kb::CheckScreens(screens, kScreens));
  state.SetLabel("DEMO.1 + 1 MB + 50 MB screens, now");
}
BENCHMARK(BM_WorkshopCheck_KeptScreens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
