#include "ansi/renderer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/colours.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kb {
namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kEscape = 27;
// The block path classifies this many bytes at once, and looks for a text run's end in this
// many at once beyond them.
constexpr size_t kWindow = 64;
constexpr size_t kScan = 16;
// The window is moved on when fewer bytes than this are left in it, so that a sequence of up to
// 8 bytes after its ESC lies in it, and so do the 8 bytes after the ESC read for its key.
constexpr size_t kSequenceRoom = 9;
// The slot of a known sequence: the top bits of its bytes times a large odd number.
constexpr uint64_t kKeyHashFactor = 0x9E3779B97F4A7C15u;
// The bits of the first n bytes of a number read from memory, by n.
constexpr std::array<uint64_t, 9> kKeyMasks = [] {
  std::array<uint64_t, 9> masks{};
  for (size_t n = 1; n < masks.size(); ++n) masks[n] = ~uint64_t{0} >> (64 - 8 * n);
  return masks;
}();

// A parameter of 0 means 1 for the cursor commands.
int AtLeastOne(int value) {
  return value == 0 ? 1 : value;
}

// How far a cursor command moves: at least 1, and no more than 255, which is past every edge.
uint8_t Distance(int parameter) {
  return static_cast<uint8_t>(std::min(AtLeastOne(parameter), 255));
}

// What an "m" parameter below 48 other than 7 does to the attribute: the bits it keeps, then the
// bits it sets.
struct AttributeChange {
  uint8_t keep = 0xFF;
  uint8_t set = 0;
};

// 0 normal, 1 bright, 5 blink, 30-37 foreground, 40-47 background; other numbers change nothing.
constexpr std::array<AttributeChange, 48> kAttributeChanges = [] {
  std::array<AttributeChange, 48> changes{};
  changes[0] = {0x00, kDefaultAttribute};
  changes[1] = {0xFF, 0x08};
  changes[5] = {0xFF, 0x80};
  for (int n = 0; n < 8; ++n) {
    changes[static_cast<size_t>(30 + n)] = {0xF8, DosColourOfAnsi(n)};
    changes[static_cast<size_t>(40 + n)] = {0x8F, static_cast<uint8_t>(DosColourOfAnsi(n) << 4)};
  }
  return changes;
}();

// One change after another, as one.
constexpr AttributeChange Then(AttributeChange first, AttributeChange second) {
  return {static_cast<uint8_t>(first.keep & second.keep),
          static_cast<uint8_t>((first.set & second.keep) | second.set)};
}

// The "m" parameter that swaps foreground and background.
constexpr int kReverse = 7;

// The attribute after one "m" parameter: see kAttributeChanges; 7 is reverse (keeping blink,
// dropping intensity); numbers from 48 on change nothing.
uint8_t AttributeAfter(uint8_t attribute, int n) {
  if (n == kReverse)
    return static_cast<uint8_t>((attribute & 0x80) | ((attribute & 0x07) << 4) |
                                ((attribute >> 4) & 0x07));
  if (n >= static_cast<int>(kAttributeChanges.size())) return attribute;
  const AttributeChange change = kAttributeChanges[static_cast<size_t>(n)];
  return static_cast<uint8_t>((attribute & change.keep) | change.set);
}

// True for the bytes that end a run of text: ESC, TAB, form feed and the console controls BEL,
// BS, LF and CR.
constexpr bool EndsTextRun(uint8_t byte) {
  constexpr uint32_t kControls = 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10 | 1u << 12 | 1u << 13;
  return byte == kEscape || (byte < 14 && ((kControls >> byte) & 1) != 0);
}

// Which bytes of a window of kWindow bytes end a text run and which are parameter bytes: bit i
// for byte i.
struct ByteClasses {
  uint64_t ends = 0;
  uint64_t parameters = 0;
};

#if defined(__SSE2__)
// Bit i is set when bytes[i] ends a run of text; reads kScan bytes.
uint32_t TextRunEnds(const uint8_t* bytes) {
  const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i fromBell = _mm_sub_epi8(window, _mm_set1_epi8(7));
  const __m128i bellToCr = _mm_cmpeq_epi8(_mm_min_epu8(fromBell, _mm_set1_epi8(6)), fromBell);
  const __m128i verticalTab = _mm_cmpeq_epi8(window, _mm_set1_epi8(11));
  const __m128i escape = _mm_cmpeq_epi8(window, _mm_set1_epi8(kEscape));
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(verticalTab, bellToCr), escape)));
}

// Bit i is set when bytes[i] is a digit or ";"; reads kScan bytes.
uint32_t ParameterBytes(const uint8_t* bytes) {
  const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i fromZero = _mm_cmpgt_epi8(window, _mm_set1_epi8('0' - 1));
  const __m128i toSemicolon = _mm_cmplt_epi8(window, _mm_set1_epi8(';' + 1));
  const __m128i colon = _mm_cmpeq_epi8(window, _mm_set1_epi8(':'));
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_andnot_si128(colon, _mm_and_si128(fromZero, toSemicolon))));
}

// Classifies the kWindow bytes at bytes, kScan at a time.
ByteClasses ClassifyWindow(const uint8_t* bytes) {
  ByteClasses classes;
  for (size_t i = 0; i < kWindow; i += kScan) {
    classes.ends |= static_cast<uint64_t>(TextRunEnds(bytes + i)) << i;
    classes.parameters |= static_cast<uint64_t>(ParameterBytes(bytes + i)) << i;
  }
  return classes;
}
#else
// Bit i is set when bytes[i] ends a run of text; reads kScan bytes.
uint32_t TextRunEnds(const uint8_t* bytes) {
  uint32_t ends = 0;
  for (size_t i = 0; i < kScan; ++i) ends |= static_cast<uint32_t>(EndsTextRun(bytes[i])) << i;
  return ends;
}

// Classifies the kWindow bytes at bytes one at a time.
ByteClasses ClassifyWindow(const uint8_t* bytes) {
  ByteClasses classes;
  for (size_t i = 0; i < kWindow; ++i) {
    const uint8_t byte = bytes[i];
    classes.ends |= static_cast<uint64_t>(EndsTextRun(byte)) << i;
    classes.parameters |= static_cast<uint64_t>((byte >= '0' && byte <= '9') || byte == ';') << i;
  }
  return classes;
}
#endif

// Where the run of text that starts at bytes ends: at the first byte that ends it, or at end.
const uint8_t* TextRunEnd(const uint8_t* bytes, const uint8_t* end) {
  for (; end - bytes >= static_cast<ptrdiff_t>(kScan); bytes += kScan) {
    if (const uint32_t ends = TextRunEnds(bytes); ends != 0) return bytes + std::countr_zero(ends);
  }
  while (bytes != end && !EndsTextRun(*bytes)) ++bytes;
  return bytes;
}

}  // namespace

// Takes the parameters of a parameter text (digits and ";") one by one.
class AnsiRenderer::ParameterReader {
 public:
  ParameterReader(const uint8_t* text, const uint8_t* end) : next_(text), end_(end) {}

  bool HasMore() const { return next_ != end_; }
  // Takes the next parameter, up to and with its ";": its digits' value (0 when empty or when
  // none is left), 32767 when too large for a signed 16-bit number.
  int16_t Next() {
    int32_t value = 0;
    while (next_ != end_) {
      const uint8_t byte = *next_++;
      if (byte == ';') break;
      value = std::min(value * 10 + (byte - '0'), 32767);
    }
    return static_cast<int16_t>(value);
  }

 private:
  const uint8_t* next_;
  const uint8_t* end_;
};

// TAB moves to the next multiple of 8 (none from column 80); form feed clears the screen.
void AnsiRenderer::RenderTabOrFormFeed(uint8_t byte) {
  if (byte == kTab)
    MoveTo((console_.CursorColumn() / 8 + 1) * 8, console_.CursorRow());
  else
    console_.ClearScreen();
}

// Runs the command of the final byte of a sequence, then ends the sequence.
void AnsiRenderer::FinishSequence(uint8_t final) {
  RunCommand(final, ParameterReader(parameters_.data(), parameters_.data() + parameterEnd_));
  EndSequence();
}

// Carries out the command of a final byte with its parameters.
void AnsiRenderer::RunCommand(uint8_t final, ParameterReader parameters) {
  Run(Describe(final, parameters), parameters);
}

// What the command of a final byte does with its parameters; unknown finals do nothing.
AnsiRenderer::Command AnsiRenderer::Describe(uint8_t final, ParameterReader parameters) {
  using Kind = Command::Kind;
  switch (final) {
    case 'H':
    case 'f': {
      const int row = std::min(AtLeastOne(parameters.Next()), kRows);
      const int column = std::min(AtLeastOne(parameters.Next()), kColumns);
      return {Kind::kMoveTo, static_cast<uint8_t>(column), static_cast<uint8_t>(row)};
    }
    case 'A':
      return {Kind::kUp, Distance(parameters.Next())};
    case 'B':
      return {Kind::kDown, Distance(parameters.Next())};
    case 'C':
      return {Kind::kRight, Distance(parameters.Next())};
    case 'D':
      return {Kind::kLeft, Distance(parameters.Next())};
    case 'J':
      return {Kind::kClearScreen};
    case 'K':
      return {Kind::kClearToLineEnd};
    case 's':
      return {Kind::kSave};
    case 'u':
      return {Kind::kRestore};
    case 'm':
      return DescribeAttributes(parameters);
    default:
      return {Kind::kNothing};
  }
}

// What an "m" command does: every parameter applied to the attribute in turn, no parameter
// meaning 0; all but reverse together keep some bits and set others.
AnsiRenderer::Command AnsiRenderer::DescribeAttributes(ParameterReader parameters) {
  AttributeChange change;
  if (!parameters.HasMore()) change = kAttributeChanges[0];
  while (parameters.HasMore()) {
    const int n = parameters.Next();
    if (n == kReverse) return {Command::Kind::kAttributesInTurn};
    if (n < static_cast<int>(kAttributeChanges.size()))
      change = Then(change, kAttributeChanges[static_cast<size_t>(n)]);
  }
  return {Command::Kind::kAttributes, change.keep, change.set};
}

// Carries out a command; its parameters are only read again for an "m" with a reverse. A move
// outside the screen, as from column 81 or to a position never saved, is ignored whole.
inline void AnsiRenderer::Run(const Command& command, ParameterReader parameters) {
  using Kind = Command::Kind;
  const int column = console_.CursorColumn();
  const int row = console_.CursorRow();
  switch (command.kind) {
    case Kind::kNothing:
      return;
    case Kind::kMoveTo:
      MoveTo(command.first, command.second);
      return;
    case Kind::kUp:
      MoveTo(column, std::max(row - command.first, 1));
      return;
    case Kind::kDown:
      MoveTo(column, std::min(row + command.first, kRows));
      return;
    case Kind::kRight: {
      const int newColumn = column + command.first;
      MoveTo(newColumn > kColumns ? 1 : newColumn, row);
      return;
    }
    case Kind::kLeft:
      MoveTo(std::max(column - command.first, 1), row);
      return;
    case Kind::kClearScreen:
      console_.ClearScreen();
      return;
    case Kind::kClearToLineEnd:
      console_.ClearToLineEnd();
      return;
    case Kind::kSave:
      savedColumn_ = static_cast<uint8_t>(column);
      savedRow_ = static_cast<uint8_t>(row);
      return;
    case Kind::kRestore:
      console_.MoveCursor(savedColumn_, savedRow_);
      return;
    case Kind::kAttributes:
      console_.SetAttribute((console_.CurrentAttribute() & command.first) | command.second);
      return;
    case Kind::kAttributesInTurn:
      SetAttributes(parameters);
      return;
  }
}

// Applies every parameter of an "m" command to the current attribute in turn; none means 0.
void AnsiRenderer::SetAttributes(ParameterReader parameters) {
  uint8_t attribute = console_.CurrentAttribute();
  if (!parameters.HasMore()) attribute = AttributeAfter(attribute, 0);
  while (parameters.HasMore()) attribute = AttributeAfter(attribute, parameters.Next());
  console_.SetAttribute(attribute);
}

// Moves the cursor; callers pass 0-88 and 0-25, so nothing wraps in 8 bits.
void AnsiRenderer::MoveTo(int column, int row) {
  console_.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

// Back to plain text with an empty parameter text; every command ends with it.
void AnsiRenderer::EndSequence() {
  mode_ = Mode::kText;
  parameterEnd_ = 0;
}

// Renders byte by byte while a sequence is open; returns where plain text starts again, or end.
const uint8_t* AnsiRenderer::RenderUntilText(const uint8_t* bytes, const uint8_t* end) {
  while (bytes != end && mode_ != Mode::kText) RenderByte(*bytes++);
  return bytes;
}

// Renders the escape sequence at bytes (an ESC, in plain text) that RenderSequence leaves: one
// longer than 8 bytes after the ESC, or one whose final byte is not in the window; finals has a
// bit for each byte from bytes on that is no parameter byte, as far as the window is known.
// Returns where plain text starts again, or end.
const uint8_t* AnsiRenderer::RenderOtherSequence(const uint8_t* bytes, const uint8_t* end,
                                                 uint64_t finals) {
  const uint8_t* const final = bytes + std::countr_zero(finals);
  if (finals == 0 || final >= end) {
    RenderByte(*bytes++);
    return RenderUntilText(bytes, end);
  }
  // ESC and anything but "[" are dropped together.
  if (bytes[1] != '[') return bytes + 2;
  if (final - bytes <= static_cast<ptrdiff_t>(2 * sizeof(uint64_t)))
    return RenderLongSequence(bytes, final);
  RunCommand(*final, ParameterReader(bytes + 2, final));
  return final + 1;
}

// Renders a sequence of 9 to 16 bytes after its ESC, "[" the first, with its final byte in the
// block: looked up among the known long ones by its first 8 and last 8 bytes and its length.
const uint8_t* AnsiRenderer::RenderLongSequence(const uint8_t* bytes, const uint8_t* final) {
  uint64_t first;
  uint64_t last;
  std::memcpy(&first, bytes + 1, sizeof first);
  std::memcpy(&last, final + 1 - sizeof last, sizeof last);
  const auto length = static_cast<uint8_t>(final - bytes);
  const uint64_t hash = (first ^ (last * kKeyHashFactor) ^ length) * kKeyHashFactor;
  KnownLongSequence& known = knownLongSequences_[hash >> (64 - kKnownLongSequenceBits)];
  const ParameterReader parameters(bytes + 2, final);
  if (known.first != first || known.last != last || known.length != length)
    known = {first, last, length, Describe(*final, parameters)};
  Run(known.command, parameters);
  return final + 1;
}

// Renders the escape sequence at bytes, with the 8 bytes after it readable; finals as for
// RenderOtherSequence. One of at most 8 bytes after its ESC is looked up among the known ones by
// those bytes, so that its parameters are parsed only once. Returns where plain text starts again.
inline const uint8_t* AnsiRenderer::RenderSequence(const uint8_t* bytes, const uint8_t* end,
                                                   uint64_t finals) {
  // With the top bit set, as no sequence this short ends there, finals is never 0 here.
  const auto length = static_cast<size_t>(std::countr_zero(finals | uint64_t{1} << 63));
  if (length > sizeof(uint64_t)) return RenderOtherSequence(bytes, end, finals);
  // The bytes from "[" to the final byte, read as one number, find the command seen before.
  uint64_t key;
  std::memcpy(&key, bytes + 1, sizeof key);
  key &= kKeyMasks[length];
  KnownSequence& known = knownSequences_[(key * kKeyHashFactor) >> (64 - kKnownSequenceBits)];
  const uint8_t* const final = bytes + length;
  const ParameterReader parameters(bytes + 2, final);
  if (known.bytes != key) [[unlikely]] {
    // ESC and anything but "[" are dropped together; no known sequence starts so.
    if (bytes[1] != '[') return bytes + 2;
    known = {key, Describe(*final, parameters)};  // in place of the one it shares a slot with
  }
  const Command& command = known.command;
  // Colour changes are the commonest by far.
  if (command.kind == Command::Kind::kAttributes)
    console_.SetAttribute((console_.CurrentAttribute() & command.first) | command.second);
  else
    Run(command, parameters);
  return final + 1;
}

// Puts a run of text bytes as PutTextByte on each in turn would that reaches the bottom right
// corner: there one byte with the right edge moved, elsewhere as many as lie before the corner in
// one console run.
void AnsiRenderer::PutTextRunToCorner(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const int column = console_.CursorColumn();
    if (column == kColumns && console_.CursorRow() == kRows) {
      console_.PutCharAtRightEdge(*bytes++);
      --count;
      continue;
    }
    // Column 81 goes on to column 1 of the next row, or of row 25 after a scroll.
    const int rowsBelow = kRows - console_.CursorRow();
    const int toCorner =
        column > kColumns ? (rowsBelow + 1) * kColumns : rowsBelow * kColumns + kColumns - column;
    const size_t piece = std::min(count, static_cast<size_t>(toCorner));
    console_.PutTextRun(bytes, piece);
    bytes += piece;
    count -= piece;
  }
}

// Puts a run that is not short (see Console::IsShortRun) as PutTextByte on each byte in turn
// would, but for the break check: at once when it ends before the bottom right corner.
void AnsiRenderer::PutLongTextRun(const uint8_t* bytes, size_t count) {
  const int column = console_.CursorColumn();
  const int toCorner = (kRows - console_.CursorRow()) * kColumns + kColumns - column;
  if (column <= kColumns && count <= static_cast<size_t>(toCorner))
    console_.PutTextRunUnchecked(bytes, count);
  else
    PutTextRunToCorner(bytes, count);
}

// Puts a run of text bytes as PutTextByte on each in turn would, but for the break check; a short
// run never reaches the corner.
inline void AnsiRenderer::PutTextRun(const uint8_t* bytes, size_t count) {
  if (console_.IsShortRun(count))
    console_.PutShortRunUnchecked(bytes, count);
  else
    PutLongTextRun(bytes, count);
}

// Puts the BEL, BS, LF or CR at bytes, and the LF of a CR LF with it; the byte after it must be
// readable. Returns where the next event starts.
inline const uint8_t* AnsiRenderer::RenderControl(const uint8_t* bytes) {
  console_.PutControlUnchecked(*bytes);
  if (bytes[0] != kCarriageReturn || bytes[1] != kLineFeed) return bytes + 1;
  console_.PutControlUnchecked(kLineFeed);
  return bytes + 2;
}

// Renders the events (text runs, controls and sequences) of a classified window that start less
// than limit bytes into it, finals having a bit for each byte that is no parameter byte; returns
// where the next one starts. Where an event starts, at least kSequenceRoom bytes of the window
// follow, or all bytes up to end. A pending Ctrl-Break is acted on before the window's first
// output, where the byte path would act on it at the latest.
inline const uint8_t* AnsiRenderer::RenderWindow(const uint8_t* window, const uint8_t* end,
                                                 uint64_t ends, uint64_t finals, size_t limit) {
  const uint8_t* bytes = window;
  size_t at = 0;
  // Sequences, tabs and form feeds put nothing.
  for (; at < limit; at = static_cast<size_t>(bytes - window)) {
    if (*bytes == kEscape)
      bytes = RenderSequence(bytes, end, (finals >> at) & ~uint64_t{3});
    else if (*bytes == kTab || *bytes == kFormFeed)
      RenderTabOrFormFeed(*bytes++);
    else
      break;
  }
  if (at < limit) console_.CheckBreakNow();
  for (; at < limit; at = static_cast<size_t>(bytes - window)) {
    const uint64_t endsFromHere = ends >> at;
    if (endsFromHere == 0) {
      // The run goes on past the window.
      const uint8_t* const runEnd = TextRunEnd(window + kWindow, end);
      PutTextRun(bytes, static_cast<size_t>(runEnd - bytes));
      return runEnd;
    }
    if (const int run = std::countr_zero(endsFromHere); run != 0) {
      PutTextRun(bytes, static_cast<size_t>(run));
      bytes += run;
      at += static_cast<size_t>(run);
      if (at >= limit) break;
    }
    const uint8_t byte = *bytes;
    if (byte == kEscape)
      bytes = RenderSequence(bytes, end, (finals >> at) & ~uint64_t{3});
    else if (byte == kTab || byte == kFormFeed)
      RenderTabOrFormFeed(*bytes++);
    else
      bytes = RenderControl(bytes);
  }
  return bytes;
}

// The bytes are taken a window at a time: its bytes are classified at once, and each text run and
// sequence in it is found from those classes. The last bytes, fewer than a window, are copied
// where a whole window and the bytes after a sequence may be read, with the bytes past the end
// taken as ending text runs and as parameter bytes, so that neither a run nor a sequence ends
// there.
void AnsiRenderer::RenderBlock(const uint8_t* bytes, size_t count) {
  const uint8_t* end = bytes + count;
  bytes = RenderUntilText(bytes, end);
  std::array<uint8_t, kWindow + kSequenceRoom> tail;
  while (bytes != end) {
    size_t limit = kWindow - kSequenceRoom + 1;
    uint64_t past = 0;
    if (const size_t left = static_cast<size_t>(end - bytes); left < kWindow) {
      tail.fill(0);
      std::memcpy(tail.data(), bytes, left);
      bytes = tail.data();
      end = bytes + left;
      limit = left;
      past = ~uint64_t{0} << left;
    }
    const ByteClasses classes = ClassifyWindow(bytes);
    bytes = RenderWindow(bytes, end, classes.ends | past, ~(classes.parameters | past), limit);
  }
}

}  // namespace kb
