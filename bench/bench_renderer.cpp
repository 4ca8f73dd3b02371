// Speed of the ANSI renderer over the corpus of real screens, beside a plain copy of the same
// bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ansi/renderer.h"
#include "console/console.h"
#include "console/offscreen_host.h"

namespace {

namespace fs = std::filesystem;

// Every file of the corpus (run from the project root), each as one string of bytes.
const std::vector<std::string>& CorpusFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> loaded;
    const fs::path folder = "../shared/ansi-corpus";
    if (!fs::is_directory(folder)) return loaded;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      loaded.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return loaded;
  }();
  return files;
}

int64_t TotalBytes(const std::vector<std::string>& files) {
  int64_t total = 0;
  for (const std::string& file : files) total += static_cast<int64_t>(file.size());
  return total;
}

// Renders every corpus file in turn on one console, as the program plays screen after screen.
void BM_RenderCorpus(benchmark::State& state) {
  const std::vector<std::string>& files = CorpusFiles();
  if (files.empty()) {
    state.SkipWithError("no ANSI corpus at ../shared/ansi-corpus");
    return;
  }
  kb::OffscreenHost host;
  kb::Console console(host);
  kb::AnsiRenderer renderer(console);
  for (auto _ : state) {
    for (const std::string& file : files)
      for (char byte : file) renderer.RenderByte(static_cast<uint8_t>(byte));
    benchmark::DoNotOptimize(console.CursorRow());
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(files));
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_RenderCorpus);

// Renders plain text lines only: the cost of putting characters through the console.
void BM_RenderPlainText(benchmark::State& state) {
  std::string text;
  while (text.size() < 1000000) text += std::string(78, 'x') + "\r\n";
  kb::OffscreenHost host;
  kb::Console console(host);
  kb::AnsiRenderer renderer(console);
  for (auto _ : state) {
    for (char byte : text) renderer.RenderByte(static_cast<uint8_t>(byte));
    benchmark::DoNotOptimize(console.CursorRow());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RenderPlainText);

// Renders colour and cursor sequences only, nothing drawn: the cost of the sequence parser.
void BM_RenderSequences(benchmark::State& state) {
  std::string text;
  while (text.size() < 1000000) text += "\x1b[0;1;33;44m\x1b[12;40H\x1b[s\x1b[5C\x1b[u\x1b[37m";
  kb::OffscreenHost host;
  kb::Console console(host);
  kb::AnsiRenderer renderer(console);
  for (auto _ : state) {
    for (char byte : text) renderer.RenderByte(static_cast<uint8_t>(byte));
    benchmark::DoNotOptimize(console.CurrentAttribute());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RenderSequences);

// Copies every corpus file into a buffer: the speed of merely touching the same bytes.
void BM_CopyCorpus(benchmark::State& state) {
  const std::vector<std::string>& files = CorpusFiles();
  if (files.empty()) {
    state.SkipWithError("no ANSI corpus at ../shared/ansi-corpus");
    return;
  }
  std::vector<char> buffer(32000);
  for (auto _ : state) {
    for (const std::string& file : files)
      for (size_t offset = 0; offset < file.size(); offset += buffer.size()) {
        const size_t count = std::min(buffer.size(), file.size() - offset);
        std::memcpy(buffer.data(), file.data() + offset, count);
        benchmark::ClobberMemory();
      }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(files));
}
BENCHMARK(BM_CopyCorpus);

}  // namespace

BENCHMARK_MAIN();
