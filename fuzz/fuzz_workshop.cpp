// Drives the template workshop with a record and a stream of keys, mouse reports, new sizes and
// Ctrl-Breaks taken from the input, and checks what no edit may do to the record.
//
// Input: byte 0 is a header. Bits 0-3 choose MaxUsers of a legal base record: 0-8 give 2-10
// with saves that succeed, 9-15 give 2-8 with saves that fail (as on a full disk); bits 4-6 give
// the number of patches (0-7); bit 7 set means a whole 2389-byte record follows (its MaxUsers, when
// outside 2-10, becomes 2 + MaxUsers % 9, since the workshop opens no other). Then come the
// patches, 3 bytes each: an offset (high byte, low byte; modulo 2389) and the byte put there
// (MaxUsers again kept in 2-10). Every byte after them starts one event:
//   00-7F  the character key with that byte (Enter 13, Esc 27, Tab 9, Strg+Z 26 ...)
//   80-9F  an extended key from kScanCodes
//   A0-BF  an extended key whose scan code is the next byte
//   C0-DF  a mouse report: kind (value % 5), button (value / 5 % 4, none for the wheel, left for a
//          drag without one); then row byte (row 1 + bits 0-4, bit 5 Shift, bit 6 Alt,
//          bit 7 Strg) and column byte (column 1 + byte)
//   E0-EF  a new window size: columns 1 + next byte, rows 1 + the byte after it
//   F0-FF  a Ctrl-Break
// At most kMostEvents events are taken. When they run out the host ends the run: Ctrl-Break
// (which leaves any dialogue and asks the end question), Right (to "Verwerfen") and Enter, up to
// kEndingRounds times; a run that still asks for input then is a hang. A save that succeeds only
// marks the document saved in memory; NAME lies in a folder that does not exist, so that no
// screen NAME.s is found and looking for one costs two failed calls.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "base/cp437.h"
#include "chat/check.h"
#include "console/console.h"
#include "console/event.h"
#include "console/host.h"
#include "console/key.h"
#include "console/program_exit.h"
#include "system/clock.h"
#include "template/record.h"
#include "workshop/document.h"
#include "workshop/workshop.h"

namespace {

constexpr size_t kRecordSize = sizeof(kb::TemplateRecord);
constexpr int kMostEvents = 128;
constexpr int kEndingRounds = 4;

// The extended keys an event byte 80-9F stands for.
constexpr std::array<uint8_t, 32> kScanCodes = {
    72, 80,  75,  77, 0xF0, 0xF1, 0xF2, 0xF3,  // arrows, Shift arrows
    59, 60,  68,  15, 71,   79,   73,   81,    // F1 F2 F10 Shift+Tab Home End PgUp PgDn
    82, 83,  61,  62, 63,   64,   65,   66,    // Insert Delete F3-F8
    67, 133, 134, 13, 27,   0,    1,    0xFF,  // F9 F11 F12, codes that end like Enter / Esc
};

// Stops the run with a message when a promise of the workshop does not hold.
void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz_workshop: %s\n", what);
  std::abort();
}

// True when a window's corners or name field ends stand the wrong way round.
bool OutOfOrder(const kb::WindowLayout& e) {
  return e.Right < e.Left || e.Bottom < e.Top || e.NameEnd < e.NameStart;
}

// The record with every window's corners and name field ends put in order, as if each second
// position had been picked after the first.
kb::TemplateRecord InOrder(kb::TemplateRecord record) {
  for (auto& situation : record.Windows)
    for (kb::WindowLayout& e : situation) {
      if (e.Right < e.Left) std::swap(e.Left, e.Right);
      if (e.Bottom < e.Top) std::swap(e.Top, e.Bottom);
      if (e.NameEnd < e.NameStart) std::swap(e.NameStart, e.NameEnd);
    }
  return record;
}

// Stops the run, naming the first "Fehler" of the check, when the record has one.
void RequireNoError(const kb::TemplateRecord& record) {
  for (const kb::Finding& finding : kb::CheckRecord(record))
    if (finding.kind == kb::FindingKind::kError) {
      std::fprintf(stderr, "fuzz_workshop: %s\n", kb::FindingLine(finding).c_str());
      Require(false, "a legal record got a Fehler");
    }
}

// Reads the input from the front, giving 0 past its end.
struct Reader {
  std::span<const uint8_t> bytes;
  size_t at = 0;

  bool Done() const { return at >= bytes.size(); }
  uint8_t Next() { return Done() ? 0 : bytes[at++]; }
};

// Keeps MaxUsers inside the 2-10 the workshop opens.
void KeepMaxUsersOpenable(kb::TemplateRecord& record) {
  if (record.MaxUsers < kb::kMinUsers || record.MaxUsers > kb::kMaxUsers)
    record.MaxUsers = static_cast<uint8_t>(kb::kMinUsers + record.MaxUsers % 9);
}

// A legal record for maxUsers users: one row per window, a name field below it, foreign bytes
// in the reserved space and in every entry the chat never reads, texts with bytes behind them.
kb::TemplateRecord BaseRecord(int maxUsers) {
  kb::TemplateRecord record;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&record);
  for (size_t i = 0; i < kRecordSize; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  kb::StoreText(record.Description, "Fuzzvorlage");
  kb::StoreText(record.StatusText, " Willkommen");
  record.OpenBracket = '<';
  record.CloseBracket = '>';
  record.MaxUsers = static_cast<uint8_t>(maxUsers);
  record.StatusForeground = 14;
  record.StatusBackground = 1;
  for (int s = 1; s <= kb::kSituations; ++s)
    for (int w = 1; w <= s; ++w) {
      const auto top = static_cast<uint8_t>(1 + (w - 1) * 2);
      const auto left = static_cast<uint8_t>(1 + (w - 1) * 8);
      kb::WindowEntry(record, s, w) = {left,
                                       top,
                                       static_cast<uint8_t>(left + 6),
                                       top,
                                       7,
                                       1,
                                       left,
                                       static_cast<uint8_t>(left + 7),
                                       static_cast<uint8_t>(top + 1),
                                       15,
                                       4,
                                       static_cast<uint8_t>(1 + w % 3)};
    }
  return record;
}

// The record the input starts with (the base or the given bytes, then the patches), and whether
// saves fail.
kb::TemplateRecord FirstRecord(Reader& input, bool& savesFail) {
  const uint8_t header = input.Next();
  kb::TemplateRecord record = BaseRecord(kb::kMinUsers + (header & 0x0F) % 9);
  savesFail = (header & 0x0F) >= 9;
  if ((header & 0x80) && input.bytes.size() - input.at >= kRecordSize) {
    std::memcpy(&record, input.bytes.data() + input.at, kRecordSize);
    input.at += kRecordSize;
  }
  for (int patches = (header >> 4) & 7; patches > 0; --patches) {
    const int high = input.Next();
    const int offset = (high << 8 | input.Next()) % static_cast<int>(kRecordSize);
    reinterpret_cast<uint8_t*>(&record)[offset] = input.Next();
  }
  KeepMaxUsersOpenable(record);
  return record;
}

// The event an event byte starts, reading the bytes that belong to it; nothing for a break.
std::optional<kb::Event> DecodeEvent(uint8_t first, Reader& input) {
  using Kind = kb::MouseEvent::Kind;
  using Button = kb::MouseEvent::Button;
  if (first < 0x80) return kb::Key::Character(first);
  if (first < 0xA0) return kb::Key::Extended(kScanCodes[first - 0x80]);
  if (first < 0xC0) return kb::Key::Extended(input.Next());
  if (first < 0xE0) {
    const int value = first - 0xC0;
    kb::MouseEvent mouse;
    mouse.kind = static_cast<Kind>(value % 5);
    mouse.button = static_cast<Button>(value / 5 % 4);
    if (mouse.kind == Kind::kWheelUp || mouse.kind == Kind::kWheelDown)
      mouse.button = Button::kNone;
    if (mouse.kind == Kind::kDrag && mouse.button == Button::kNone) mouse.button = Button::kLeft;
    const uint8_t row = input.Next();
    mouse.at = {1 + (row & 0x1F), 1 + input.Next()};
    mouse.shift = row & 0x20;
    mouse.alt = row & 0x40;
    mouse.control = row & 0x80;
    return mouse;
  }
  if (first < 0xF0) {
    const int columns = 1 + input.Next();
    return kb::Resize{columns, 1 + input.Next()};
  }
  return std::nullopt;
}

// True when no text byte behind both lengths differs (a longer text stored may change them).
bool SameTail(const kb::TextField& before, const kb::TextField& after) {
  const size_t longer = std::min<size_t>(std::max(before[0], after[0]), kb::kTextCapacity);
  return std::equal(before.begin() + 1 + static_cast<long>(longer), before.end(),
                    after.begin() + 1 + static_cast<long>(longer));
}

// Checks what every state of the document keeps from the first record and from the state
// before it: MaxUsers in 2-10 (E changes it), the reserved bytes, the entries the chat never
// reads (windows above their situation's number, and situations above every MaxUsers so far),
// the bytes behind the texts, and (for a legal start) that no "Fehler" appears. Only the seven
// steps may leave one, and only a second corner or a name field end picked before the first: the
// operator picks those positions freely (the picker keeps each in rows 1-23, columns 1-80) and row
// 25 then shows the "Fehler". From then on windows may stay out of order (edits keep the order of
// the bytes, K copies such a window as it is); every other command and the settings form keep a
// legal record legal.
struct Watcher {
  const kb::TemplateRecord first;
  const bool startedLegal = !kb::HasError(kb::CheckRecord(first));
  kb::TemplateRecord last = first;
  int highest = first.MaxUsers;  // the highest MaxUsers so far
  bool stepsReversed = false;    // the seven steps left a window out of order

  // Checks a state of the document; afterSteps when the seven steps may just have made it.
  void Look(const kb::TemplateRecord& now, bool afterSteps = false) {
    if (afterSteps) NoteStepsOrder(now);
    if (kb::SameBytes(now, last)) return;
    Require(now.MaxUsers >= kb::kMinUsers && now.MaxUsers <= kb::kMaxUsers, "MaxUsers left 2-10");
    highest = std::max<int>(highest, now.MaxUsers);
    Require(now.Reserved == first.Reserved, "a reserved byte changed");
    for (int s = 1; s <= kb::kSituations; ++s)
      for (int w = s <= highest ? s + 1 : 1; w <= kb::kMaxUsers; ++w)
        Require(std::memcmp(&kb::WindowEntry(now, s, w), &kb::WindowEntry(first, s, w),
                            sizeof(kb::WindowLayout)) == 0,
                "an entry the chat never reads changed");
    Require(SameTail(last.Description, now.Description), "a byte behind the Description changed");
    Require(SameTail(last.StatusText, now.StatusText), "a byte behind the StatusText changed");
    if (startedLegal) RequireNoError(stepsReversed ? InOrder(now) : now);
    last = now;
  }

  // Notes whether the seven steps just left a window out of order.
  void NoteStepsOrder(const kb::TemplateRecord& now) {
    for (int s = 1; s <= now.MaxUsers; ++s)
      for (int w = 1; w <= s; ++w) stepsReversed |= OutOfOrder(kb::WindowEntry(now, s, w));
  }
};

// The host of the run: hands over the input's events, looks at the document before each one,
// then ends the run with Ctrl-Break, Right and Enter.
class FuzzHost : public kb::Host {
 public:
  FuzzHost(Reader& input, const kb::TemplateDocument& document, Watcher& watcher)
      : input_(input), document_(document), watcher_(watcher) {}

  // Checks the cursor and notes whether row 24 holds a prompt of the seven steps.
  void Show(const kb::ScreenView& screen) override {
    Require(screen.cursor.row >= 1 && screen.cursor.row <= kb::kRows && screen.cursor.column >= 1 &&
                screen.cursor.column <= kb::kColumns + 1,
            "the cursor left the screen");
    stepShown_ = Shows(screen.screen, kStepPrompt);
    cornerShown_ = stepShown_ && Shows(screen.screen, kCornerPrompt);
  }
  // Looks at the document, then gives the input's next event or the next key of the ending.
  using kb::Host::ReadEvent;
  std::optional<kb::Event> ReadEvent(std::optional<int64_t>) override {
    watcher_.Look(document_.Record(), inSteps_);
    // The seven steps began with a corner's prompt and last while a step's prompt stands; their
    // change is seen at the first event read after them.
    inSteps_ = cornerShown_ || (inSteps_ && stepShown_);
    std::optional<kb::Event> event;
    if (!input_.Done() && events_ < kMostEvents) {
      ++events_;
      event = DecodeEvent(input_.Next(), input_);
    } else {
      Require(ending_ < 3 * kEndingRounds, "the workshop does not end (a hang)");
      switch (ending_++ % 3) {
        case 0:
          break;
        case 1:
          event = kb::Key::Extended(static_cast<uint8_t>(kb::Scan::kRight));
          break;
        default:
          event = kb::Key::Character(kb::kEnterByte);
          break;
      }
    }
    if (!event) breakPending_ = true;
    return event;
  }
  // True once after each Ctrl-Break handed over.
  bool TakeBreak() override { return std::exchange(breakPending_, false); }
  // Keys not yet read are the ones still to come in the input: they are typed later.
  void DiscardKeys() override {}
  void Bell() override {}

 private:
  // True when row 24 begins (after its blank) with the CP437 text.
  static bool Shows(const kb::Screen& screen, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
      if (screen.At(kb::kInstructionRow, 2 + static_cast<int>(i)).Glyph() !=
          static_cast<uint8_t>(text[i]))
        return false;
    return true;
  }

  const std::string kStepPrompt = kb::Cp437FromUtf8("Wähle d");
  const std::string kCornerPrompt = kb::Cp437FromUtf8("Wähle die Position der");
  Reader& input_;
  const kb::TemplateDocument& document_;
  Watcher& watcher_;
  int events_ = 0;
  int ending_ = 0;
  bool breakPending_ = false;
  bool stepShown_ = false;    // the last screen shown has a step's prompt
  bool cornerShown_ = false;  // the last screen shown asks for a window corner
  bool inSteps_ = false;
};

// A clock that stands still: the fuzzer's runs take no time.
class StillClock : public kb::Clock {
 public:
  int64_t NowMs() const override { return 0; }
};

// Runs the workshop over the input until it ends, then undoes and redoes every step.
void Run(std::span<const uint8_t> data) {
  Reader input{data};
  bool savesFail = false;
  Watcher watcher{FirstRecord(input, savesFail)};
  kb::TemplateDocument document(watcher.first);
  FuzzHost host(input, document, watcher);
  kb::Console console(host);
  kb::SaveCall save = [savesFail](kb::TemplateDocument& saved, std::string& problem) {
    if (savesFail) {
      problem = "Platte voll";
      return false;
    }
    saved.MarkSaved();
    return true;
  };
  const StillClock clock;  // no half minute passes, and no keep is given: nothing is written
  kb::Workshop workshop(console, document, "/kb-fuzz-nirgends/FUZZ", save, clock);
  kb::WorkshopEnd end;
  try {
    end = workshop.Run();
  } catch (const kb::ProgramExit&) {
    Require(false, "a ProgramExit left the workshop");
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "fuzz_workshop: exception: %s\n", failure.what());
    std::abort();
  } catch (...) {
    Require(false, "an unknown exception left the workshop");
  }
  watcher.Look(document.Record());
  Require(!end.saveFailed || savesFail, "a save failed that cannot fail");
  const kb::TemplateRecord final = document.Record();
  int steps = 0;
  while (document.Undo()) {
    watcher.Look(document.Record());
    ++steps;
  }
  Require(kb::SameBytes(document.Record(), watcher.first),
          "undoing every step lost the first record");
  // Redoing as many steps gives back the last record (earlier undone ones may follow).
  for (; steps > 0; --steps) Require(document.Redo(), "a step undone cannot be redone");
  Require(kb::SameBytes(document.Record(), final),
          "redoing every step did not give the last record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run({data, size});
  return 0;
}
