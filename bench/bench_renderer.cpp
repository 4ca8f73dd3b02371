// Speed of the ANSI renderer, byte by byte and in blocks, over the corpus of real screens, plain
// text and sequences only, each beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "ansi/playback.h"
#include "ansi/renderer.h"
#include "console/console.h"
#include "console/offscreen_host.h"
#include "testing/corpus.h"

namespace {

namespace fs = std::filesystem;

// The files of one workload, each as one string of bytes.
using Files = std::vector<std::string>;

// Blocks are as large as the player's read buffer.
constexpr size_t kBlockSize = std::tuple_size_v<kb::ReadBuffer>;

// Every file of the corpus; empty when the corpus is missing.
const Files& CorpusFiles() {
  static const Files files = [] {
    Files loaded;
    if (!kb::test::CorpusAvailable()) return loaded;
    for (const fs::directory_entry& entry : fs::directory_iterator(kb::test::CorpusFolder())) {
      if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      loaded.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return loaded;
  }();
  return files;
}

// One file of at least a million bytes made of the given piece repeated.
Files Repeated(const std::string& piece) {
  std::string text;
  while (text.size() < 1000000) text += piece;
  return {text};
}

// Plain text lines only: the cost of putting characters through the console.
const Files& PlainTextFiles() {
  static const Files files = Repeated(std::string(78, 'x') + "\r\n");
  return files;
}

// Colour and cursor sequences only, nothing drawn: the cost of the sequence parser.
const Files& SequenceFiles() {
  static const Files files = Repeated("\x1b[0;1;33;44m\x1b[12;40H\x1b[s\x1b[5C\x1b[u\x1b[37m");
  return files;
}

int64_t TotalBytes(const Files& files) {
  int64_t total = 0;
  for (const std::string& file : files) total += static_cast<int64_t>(file.size());
  return total;
}

const uint8_t* BytesOf(const std::string& file) {
  return reinterpret_cast<const uint8_t*>(file.data());
}

// Gets the files of a workload, or skips the benchmark saying why there are none.
const Files* FilesOrSkip(benchmark::State& state, const Files& (*workload)()) {
  const Files& files = workload();
  if (files.empty()) {
    state.SkipWithError(("no ANSI corpus at " + kb::test::CorpusFolder().string() +
                         " (set KB_ANSI_CORPUS to its folder)")
                            .c_str());
    return nullptr;
  }
  return &files;
}

// Renders every file in turn on one console byte by byte, as screen after screen is played.
void BM_RenderBytes(benchmark::State& state, const Files& (*workload)()) {
  const Files* files = FilesOrSkip(state, workload);
  if (files == nullptr) return;
  kb::OffscreenHost host;
  kb::Console console(host);
  kb::AnsiRenderer renderer(console);
  for (auto _ : state) {
    for (const std::string& file : *files)
      for (char byte : file) renderer.RenderByte(static_cast<uint8_t>(byte));
    benchmark::DoNotOptimize(console.CursorRow());
    benchmark::DoNotOptimize(console.CurrentAttribute());
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(*files));
}

// Renders every file in turn on one console in blocks of the player's read size.
void BM_RenderBlocks(benchmark::State& state, const Files& (*workload)()) {
  const Files* files = FilesOrSkip(state, workload);
  if (files == nullptr) return;
  kb::OffscreenHost host;
  kb::Console console(host);
  kb::AnsiRenderer renderer(console);
  for (auto _ : state) {
    for (const std::string& file : *files)
      for (size_t offset = 0; offset < file.size(); offset += kBlockSize)
        renderer.RenderBlock(BytesOf(file) + offset, std::min(kBlockSize, file.size() - offset));
    benchmark::DoNotOptimize(console.CursorRow());
    benchmark::DoNotOptimize(console.CurrentAttribute());
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(*files));
}

// Copies every file into a buffer of the same block size: the speed of merely touching the bytes.
void BM_Copy(benchmark::State& state, const Files& (*workload)()) {
  const Files* files = FilesOrSkip(state, workload);
  if (files == nullptr) return;
  std::vector<char> buffer(kBlockSize);
  for (auto _ : state) {
    for (const std::string& file : *files)
      for (size_t offset = 0; offset < file.size(); offset += kBlockSize) {
        const size_t count = std::min(kBlockSize, file.size() - offset);
        std::memcpy(buffer.data(), file.data() + offset, count);
        benchmark::ClobberMemory();
      }
  }
  state.SetBytesProcessed(state.iterations() * TotalBytes(*files));
}

BENCHMARK_CAPTURE(BM_RenderBytes, corpus, CorpusFiles);
BENCHMARK_CAPTURE(BM_RenderBlocks, corpus, CorpusFiles);
BENCHMARK_CAPTURE(BM_Copy, corpus, CorpusFiles);
BENCHMARK_CAPTURE(BM_RenderBytes, plain_text, PlainTextFiles);
BENCHMARK_CAPTURE(BM_RenderBlocks, plain_text, PlainTextFiles);
BENCHMARK_CAPTURE(BM_Copy, plain_text, PlainTextFiles);
BENCHMARK_CAPTURE(BM_RenderBytes, sequences, SequenceFiles);
BENCHMARK_CAPTURE(BM_RenderBlocks, sequences, SequenceFiles);
BENCHMARK_CAPTURE(BM_Copy, sequences, SequenceFiles);

}  // namespace

BENCHMARK_MAIN();
