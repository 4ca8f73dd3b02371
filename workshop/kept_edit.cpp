#include "workshop/kept_edit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "base/system_error.h"
#include "chat/check.h"
#include "system/files.h"
#include "system/replace_file.h"
#include "template/template_reader.h"

namespace kb {
namespace {

constexpr std::string_view kMagic{"KBWSAV\x1a\0", 8};
constexpr size_t kVersionAt = 8;
constexpr size_t kSizeAt = 12;
constexpr size_t kHashAt = 20;
constexpr size_t kTimeAt = 28;
// Far more than NAME.SAV ever is: a longer file is reported by its size all the same.
constexpr size_t kLongestRead = 1 << 20;

// Appends the number's bytes, lowest first.
void PutNumber(std::string& bytes, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The number of count bytes at offset, lowest first.
uint64_t NumberAt(std::string_view bytes, size_t offset, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
  return value;
}

// The record in bytes when the workshop can show it; otherwise nothing, with the German reason.
std::optional<TemplateRecord> ShowableRecord(std::string_view bytes, std::string& problem) {
  const std::optional<TemplateRecord> record = ReadTemplate(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (!record) {
    problem = "kein gültiger Datensatz";
    return std::nullopt;
  }
  problem = PreviewProblem(*record);
  if (!problem.empty()) return std::nullopt;
  return record;
}

// A broken kept edit with its reason.
KeptEditFile Broken(std::string problem) {
  KeptEditFile file;
  file.kind = KeptEditFile::Kind::kBroken;
  file.problem = std::move(problem);
  return file;
}

// Why the file at path could not be read, when ReadSmallFile gave nothing.
std::string UnreadableProblem(const std::string& path, int error) {
  const FileKind kind = KindAt(path);
  if (kind != FileKind::kRegular && kind != FileKind::kMissing) return "keine gewöhnliche Datei";
  if (error != 0) return DescribeSystemError("nicht lesbar", error);
  return "länger als " + std::to_string(kLongestRead) + " Bytes";
}

// The kept edit in the bytes of a NAME.SAV with its header.
KeptEditFile FromHeaderedBytes(std::string_view bytes, const TemplateFingerprint& current) {
  if (bytes.substr(0, kMagic.size()) != kMagic)
    return Broken("keine Datei der Werkstatt, die Kennung fehlt");
  if (bytes.size() < kKeptEditHeaderSize)
    return Broken(std::to_string(bytes.size()) + " statt " + std::to_string(kKeptEditFileSize) +
                  " Bytes");
  const uint64_t version = NumberAt(bytes, kVersionAt, 4);
  if (version != kKeptEditVersion)
    return Broken("Fassung " + std::to_string(version) + " statt " +
                  std::to_string(kKeptEditVersion));
  if (bytes.size() != kKeptEditFileSize)
    return Broken(std::to_string(bytes.size()) + " statt " + std::to_string(kKeptEditFileSize) +
                  " Bytes");
  std::string problem;
  const std::optional<TemplateRecord> record =
      ShowableRecord(bytes.substr(kKeptEditHeaderSize), problem);
  if (!record) return Broken(problem);
  KeptEditFile file;
  file.kind = KeptEditFile::Kind::kUsable;
  file.record = *record;
  file.writtenAt = static_cast<int64_t>(NumberAt(bytes, kTimeAt, 8));
  file.bytes = std::string(bytes);
  const TemplateFingerprint from{NumberAt(bytes, kSizeAt, 8), NumberAt(bytes, kHashAt, 8)};
  file.origin = from == current ? KeptEditOrigin::kThisTemplate : KeptEditOrigin::kOlderTemplate;
  return file;
}

// Renames path to the first of nameOf(1), nameOf(2) ... that is free; the name it got, or false
// with a German problem text.
bool MoveToFreeName(const std::string& path, const std::function<std::string(int)>& nameOf,
                    std::string& aside, std::string& problem) {
  std::string candidate = nameOf(1);
  for (int n = 2; SomethingAt(candidate); ++n) candidate = nameOf(n);
  if (RenameFile(path.c_str(), candidate.c_str()) != 0) {
    problem =
        DescribeSystemError(path + " konnte nicht in " + candidate + " umbenannt werden", errno) +
        ".";
    return false;
  }
  aside = candidate;
  return true;
}

// The number n of a name that is stem followed by n's digits (at most nine); nothing otherwise.
std::optional<int> NumberAfter(std::string_view name, std::string_view stem) {
  if (!name.starts_with(stem)) return std::nullopt;
  const std::string_view digits = name.substr(stem.size());
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

TemplateFingerprint FingerprintOf(const TemplateRecord& record) {
  // FNV-1a, 64 bits: enough to tell a rebuilt template from the one an edit was made from.
  uint64_t hash = 0xcbf29ce484222325ULL;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  for (size_t i = 0; i < sizeof record; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ULL;
  }
  return {sizeof record, hash};
}

std::string KeptEditBytes(const TemplateRecord& edited, const TemplateFingerprint& from,
                          int64_t writtenAt) {
  std::string bytes(kMagic);
  PutNumber(bytes, kKeptEditVersion, 4);
  PutNumber(bytes, from.size, 8);
  PutNumber(bytes, from.hash, 8);
  PutNumber(bytes, static_cast<uint64_t>(writtenAt), 8);
  bytes.append(reinterpret_cast<const char*>(&edited), sizeof edited);
  return bytes;
}

KeptEditFile ReadKeptEditFile(const std::string& path, const TemplateFingerprint& current) {
  if (!SomethingAt(path)) return {};
  errno = 0;
  const std::optional<std::string> bytes = ReadSmallFile(path, kLongestRead);
  if (!bytes) return Broken(UnreadableProblem(path, errno));
  if (bytes->size() != sizeof(TemplateRecord) || bytes->starts_with(kMagic))
    return FromHeaderedBytes(*bytes, current);
  // The headerless form of earlier versions: a bare record of unknown origin.
  std::string problem;
  const std::optional<TemplateRecord> record = ShowableRecord(*bytes, problem);
  if (!record) return Broken(problem);
  KeptEditFile file;
  file.kind = KeptEditFile::Kind::kUsable;
  file.origin = KeptEditOrigin::kUnknown;
  file.record = *record;
  file.bytes = *bytes;
  return file;
}

bool MoveKeptEditAside(const std::string& path, std::string& aside, std::string& problem) {
  const std::string first = path + ".kaputt";
  return MoveToFreeName(
      path, [&first](int n) { return n == 1 ? first : first + "." + std::to_string(n); }, aside,
      problem);
}

bool MoveOlderKeptEditAside(const std::string& path, std::string& aside, std::string& problem) {
  return MoveToFreeName(
      path, [&path](int n) { return path + "." + std::to_string(n); }, aside, problem);
}

std::vector<std::string> OlderKeptEdits(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string folder = prefix.empty() ? "." : prefix;
  const std::string stem = path.substr(prefix.size()) + ".";
  std::vector<std::pair<int, std::string>> found;
  for (const std::string& entry : FolderEntries(folder).value_or(std::vector<std::string>{})) {
    if (const std::optional<int> n = NumberAfter(entry, stem)) found.emplace_back(*n, entry);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (const auto& [n, entry] : found) paths.push_back(prefix + entry);
  return paths;
}

bool FileHolds(const std::string& path, std::string_view bytes) {
  const std::optional<std::string> held = ReadSmallFile(path, bytes.size());
  return held && *held == bytes;
}

}  // namespace kb
