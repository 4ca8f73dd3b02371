#include "workshop/document.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kb {

namespace {

constexpr size_t kRecordBytes = sizeof(TemplateRecord);
// Each run of changed bytes is kept as its offset and length (two bytes each, low byte first),
// then its bytes before the step, then its bytes after it.
constexpr size_t kRunHeader = 4;
// Runs this close together are kept as one: the equal bytes between cost less than a header.
constexpr size_t kMergeGap = 2;
// The storage grows by chunks of this size, so that no step ever copies the history.
constexpr size_t kChunkBytes = 64 * 1024;
// The most a step can take: one run over the whole record.
constexpr size_t kLargestStep = kRunHeader + 2 * kRecordBytes;
static_assert(kRecordBytes < 0x10000 && kLargestStep <= kChunkBytes);

// The record's bytes, for reading.
const unsigned char* BytesOf(const TemplateRecord& record) {
  return reinterpret_cast<const unsigned char*>(&record);
}

// The first offset from `i` on where `a` and `b` differ, or the record's size.
size_t NextDifference(const unsigned char* a, const unsigned char* b, size_t i) {
  for (; i + 8 <= kRecordBytes; i += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) break;
  }
  while (i < kRecordBytes && a[i] == b[i]) ++i;
  return i;
}

// Calls run(offset, length) for each run of bytes in which `a` and `b` differ, close runs joined.
template <typename RunCall>
void ForEachRun(const unsigned char* a, const unsigned char* b, RunCall run) {
  for (size_t i = NextDifference(a, b, 0); i < kRecordBytes; i = NextDifference(a, b, i)) {
    const size_t start = i;
    size_t end = i + 1;  // one past the last differing byte so far
    for (i = end; i < kRecordBytes && i <= end + kMergeGap; ++i)
      if (a[i] != b[i]) end = i + 1;
    run(start, end - start);
    i = end;
  }
}

// Writes a number below 65536 as two bytes, low byte first.
unsigned char* PutNumber(unsigned char* out, size_t value) {
  out[0] = static_cast<unsigned char>(value & 0xFF);
  out[1] = static_cast<unsigned char>(value >> 8);
  return out + 2;
}

// Reads a number written by PutNumber.
size_t GetNumber(const unsigned char* in) {
  return static_cast<size_t>(in[0]) | static_cast<size_t>(in[1]) << 8;
}

}  // namespace

StepInfo PlaceOfBytes(size_t first, size_t last) {
  constexpr size_t kWindows = offsetof(TemplateRecord, Windows);
  constexpr size_t kSituationBytes = sizeof(TemplateRecord::Windows[0]);
  if (last < kWindows) return {"Allgemeine Einstellungen geändert", 0, 0};
  if (first < kWindows) return {"Template geändert", 0, 0};
  const size_t s = (first - kWindows) / kSituationBytes;
  const size_t w = (first - kWindows) % kSituationBytes / sizeof(WindowLayout);
  const auto situation = static_cast<uint8_t>(s + 1);
  if ((last - kWindows) / kSituationBytes != s)
    return {"Fenster mehrerer Situationen geändert", situation, 0};
  if ((last - kWindows) % kSituationBytes / sizeof(WindowLayout) != w)
    return {"Fenster der Situation geändert", situation, 0};
  return {"Fenster # geändert", situation, static_cast<uint8_t>(w + 1)};
}

TemplateDocument::TemplateDocument(const TemplateRecord& opened)
    : current_(opened), saved_(opened) {}

TemplateDocument::TemplateDocument(const TemplateRecord& opened, const TemplateRecord& continued)
    : current_(continued), saved_(opened) {}

int TemplateDocument::Situations() const {
  return current_.MaxUsers;
}

bool TemplateDocument::Apply(const TemplateRecord& changed) {
  return Apply(changed, StepInfo{});
}

bool TemplateDocument::Apply(const TemplateRecord& changed, const StepInfo& info, bool merge) {
  if (SameBytes(changed, current_)) return false;
  ForgetUndone();
  if (merge && !steps_.empty()) {
    DropNewest();
    if (SameBytes(changed, current_)) return true;  // back where the step started: no step
  }
  Store(changed, info);
  current_ = changed;
  return true;
}

bool TemplateDocument::Undo() {
  if (done_ == 0) return false;
  --done_;
  Restore(steps_[done_], false);
  return true;
}

bool TemplateDocument::Redo() {
  if (done_ == steps_.size()) return false;
  Restore(steps_[done_], true);
  ++done_;
  return true;
}

const HistoryStep* TemplateDocument::NextUndo() const {
  return done_ == 0 ? nullptr : &steps_[done_ - 1].range;
}

const HistoryStep* TemplateDocument::NextRedo() const {
  return done_ == steps_.size() ? nullptr : &steps_[done_].range;
}

size_t TemplateDocument::HistoryBytes() const {
  size_t bytes = steps_.size() * sizeof(StoredStep) + chunks_.capacity() * sizeof(chunks_[0]);
  for (const std::vector<uint8_t>& chunk : chunks_) bytes += chunk.capacity();
  return bytes;
}

bool TemplateDocument::Modified() const {
  return !SameBytes(current_, saved_);
}

void TemplateDocument::MarkSaved() {
  saved_ = current_;
}

void TemplateDocument::ForgetUndone() {
  if (done_ == steps_.size()) return;
  steps_.resize(done_);
  if (steps_.empty()) {
    chunks_.clear();
    return;
  }
  const StoredStep& last = steps_.back();
  chunks_.resize(last.chunk + 1);
  chunks_.back().resize(last.at + last.size);
}

void TemplateDocument::DropNewest() {
  const StoredStep& newest = steps_.back();
  Restore(newest, false);
  chunks_[newest.chunk].resize(newest.at);
  steps_.pop_back();
  --done_;
}

void TemplateDocument::Store(const TemplateRecord& changed, const StepInfo& info) {
  const unsigned char* before = BytesOf(current_);
  const unsigned char* after = BytesOf(changed);
  size_t size = 0;
  size_t first = kRecordBytes;
  size_t last = 0;
  ForEachRun(before, after, [&](size_t offset, size_t length) {
    size += kRunHeader + 2 * length;
    if (first == kRecordBytes) first = offset;
    last = offset + length - 1;
  });
  const uint32_t chunk = ChunkWithRoom(size);
  std::vector<uint8_t>& bytes = chunks_[chunk];
  const size_t at = bytes.size();
  bytes.resize(at + size);
  unsigned char* out = bytes.data() + at;
  ForEachRun(before, after, [&](size_t offset, size_t length) {
    out = PutNumber(PutNumber(out, offset), length);
    std::memcpy(out, before + offset, length);
    std::memcpy(out + length, after + offset, length);
    out += 2 * length;
  });
  const HistoryStep range{static_cast<uint16_t>(first), static_cast<uint16_t>(last),
                          info.label ? info : PlaceOfBytes(first, last)};
  steps_.push_back({range, chunk, static_cast<uint16_t>(at), static_cast<uint16_t>(size)});
  ++done_;
}

uint32_t TemplateDocument::ChunkWithRoom(size_t size) {
  if (chunks_.empty() || chunks_.back().size() + size > kChunkBytes) {
    chunks_.emplace_back();
    chunks_.back().reserve(kChunkBytes);
  }
  return static_cast<uint32_t>(chunks_.size() - 1);
}

void TemplateDocument::Restore(const StoredStep& step, bool after) {
  unsigned char* record = reinterpret_cast<unsigned char*>(&current_);
  const unsigned char* in = chunks_[step.chunk].data() + step.at;
  const unsigned char* end = in + step.size;
  while (in < end) {
    const size_t offset = GetNumber(in);
    const size_t length = GetNumber(in + 2);
    in += kRunHeader;
    std::memcpy(record + offset, after ? in + length : in, length);
    in += 2 * length;
  }
}

}  // namespace kb
