// What a page key in the preview and the workshop's check cost: the screen file read and played
// again on every key (as before), beside the situation drawn from the screen's kept cells.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ansi/playback.h"
#include "ansi/renderer.h"
#include "chat/check.h"
#include "chat/composer.h"
#include "chat/played_screens.h"
#include "console/console.h"
#include "console/offscreen_host.h"
#include "console/snapshot.h"
#include "testing/corpus.h"
#include "testing/sample_records.h"

namespace {

namespace fs = std::filesystem;

// A folder of screens BENCH.1 (the corpus's 1 MB screen) and BENCH.2 (the same 50 times over),
// removed at the end; not there when the corpus is missing.
class ScreenFolder {
 public:
  ScreenFolder() {
    const fs::path source = kb::test::CorpusFolder() / "JD-CH01.ANS";
    if (!fs::is_regular_file(source)) return;
    folder_ = fs::temp_directory_path() / ("kb-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    std::ifstream in(source, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::ofstream(folder_ / "BENCH.1", std::ios::binary) << bytes;
    std::ofstream big(folder_ / "BENCH.2", std::ios::binary);
    for (int i = 0; i < 50; ++i) big << bytes;
  }
  ~ScreenFolder() {
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  bool Ready() const { return !folder_.empty(); }
  // NAME of the screens, with the folder.
  std::string Name() const { return (folder_ / "BENCH").string(); }

 private:
  fs::path folder_;
};

const ScreenFolder& Screens() {
  static const ScreenFolder folder;
  return folder;
}

// The template the situations are drawn with.
const kb::TemplateRecord& Record() {
  static const kb::TemplateRecord record = kb::SoundRecord(2);
  return record;
}

// Skips the benchmark when the corpus is missing; true when it can run.
bool Prepared(benchmark::State& state) {
  if (Screens().Ready()) return true;
  state.SkipWithError("the ANSI corpus is missing (KB_ANSI_CORPUS)");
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
  state.SetLabel(s == 1 ? "1 MB screen, before" : "50 MB screen, before");
}
BENCHMARK(BM_PageKey_ScreenPlayedFromFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
  state.SetLabel(s == 1 ? "1 MB screen, now" : "50 MB screen, now");
}
BENCHMARK(BM_PageKey_ScreenFromKeptCells)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// As before: the workshop's check played every screen again.
void BM_WorkshopCheck_ScreensPlayedAgain(benchmark::State& state) {
  if (!Prepared(state)) return;
  kb::OffscreenHost host;
  kb::Console console(host);
  for (auto _ : state) benchmark::DoNotOptimize(kb::CheckScreens(console, Screens().Name(), 2));
  state.SetLabel("1 MB + 50 MB screens, before");
}
BENCHMARK(BM_WorkshopCheck_ScreensPlayedAgain)->Unit(benchmark::kMillisecond);

// Now: the check reads the fit of the screens the view has played and kept.
void BM_WorkshopCheck_KeptScreens(benchmark::State& state) {
  if (!Prepared(state)) return;
  kb::OffscreenHost host;
  kb::Console console(host);
  kb::PlayedScreens screens(console, Screens().Name());
  kb::CheckScreens(screens, 2);
  for (auto _ : state) benchmark::DoNotOptimize(kb::CheckScreens(screens, 2));
  state.SetLabel("1 MB + 50 MB screens, now");
}
BENCHMARK(BM_WorkshopCheck_KeptScreens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
