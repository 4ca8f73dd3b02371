#include "terminal/key_decoder.h"

#include <algorithm>

#include "base/cp437.h"

namespace kb {
namespace {

// No key: a sequence this decoder does not know.
constexpr Scan kNone = static_cast<Scan>(0);

// The scan code of a cursor, Home/End or F1-F4 key named by the last byte of a CSI or SS3
// sequence, or kNone when the byte names none.
Scan ScanOfFinalLetter(uint8_t final) {
  switch (final) {
    case 'A':
    case 'a':  // rxvt with Shift or Ctrl
      return Scan::kUp;
    case 'B':
    case 'b':
      return Scan::kDown;
    case 'C':
    case 'c':
      return Scan::kRight;
    case 'D':
    case 'd':
      return Scan::kLeft;
    case 'H':
      return Scan::kHome;
    case 'F':
      return Scan::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(1 + final - 'P');
    default:
      return kNone;
  }
}

// The scan code of a key sent as CSI number "~" (or the rxvt forms with "$", "^", "@").
Scan ScanOfTildeNumber(int number) {
  switch (number) {
    case 1:
    case 7:
      return Scan::kHome;
    case 2:
      return Scan::kInsert;
    case 3:
      return Scan::kDelete;
    case 4:
    case 8:
      return Scan::kEnd;
    case 5:
      return Scan::kPageUp;
    case 6:
      return Scan::kPageDown;
    case 23:
      return Scan::kF11;
    case 24:
      return Scan::kF12;
    default:
      break;
  }
  if (number >= 11 && number <= 15) return FunctionKey(1 + number - 11);
  if (number >= 17 && number <= 21) return FunctionKey(6 + number - 17);
  return kNone;
}

// The character of a keypad key in application mode (SS3 j-y, M, X), or 0.
uint8_t CharOfKeypadFinal(uint8_t final) {
  if (final >= 'p' && final <= 'y') return static_cast<uint8_t>('0' + final - 'p');
  switch (final) {
    case 'M':
      return 13;
    case 'X':
      return '=';
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    default:
      return 0;
  }
}

bool IsParameterByte(uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool IsIntermediateByte(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool IsFinalByte(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// The Shift variant of a cursor key, or the key itself for any other key.
Scan ShiftedArrow(Scan scan) {
  switch (scan) {
    case Scan::kUp:
      return Scan::kShiftUp;
    case Scan::kDown:
      return Scan::kShiftDown;
    case Scan::kLeft:
      return Scan::kShiftLeft;
    case Scan::kRight:
      return Scan::kShiftRight;
    default:
      return scan;
  }
}

// Reads the decimal numbers separated by ";" in the text (an empty one counts as 0), keeping
// the first `count` of them; returns how many there were, or -1 for a byte that is neither a
// digit nor ";".
int ReadNumbers(std::string_view text, int* numbers, int count) {
  if (text.empty()) return 0;
  int found = 0;
  int value = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';') {
      if (found < count) numbers[found] = value;
      ++found;
      value = 0;
    } else if (text[i] >= '0' && text[i] <= '9') {
      value = std::min(value * 10 + (text[i] - '0'), 100000);
    } else {
      return -1;
    }
  }
  return found;
}

}  // namespace

bool KeyDecoder::IsKnownScanCode(uint8_t code) {
  static constexpr Scan kKnown[] = {
      Scan::kShiftTab,  Scan::kF1,        Scan::kF2,   Scan::kF3,       Scan::kF4,
      Scan::kF5,        Scan::kF6,        Scan::kF7,   Scan::kF8,       Scan::kF9,
      Scan::kF10,       Scan::kHome,      Scan::kUp,   Scan::kPageUp,   Scan::kLeft,
      Scan::kRight,     Scan::kEnd,       Scan::kDown, Scan::kPageDown, Scan::kInsert,
      Scan::kDelete,    Scan::kF11,       Scan::kF12,  Scan::kShiftUp,  Scan::kShiftDown,
      Scan::kShiftLeft, Scan::kShiftRight};
  for (const Scan scan : kKnown)
    if (static_cast<uint8_t>(scan) == code) return true;
  return false;
}

void KeyDecoder::Feed(uint8_t byte) {
  idleMs_ = 0;
  const bool afterCr = afterCr_;
  afterCr_ = false;
  switch (state_) {
    case State::kGround:
      if (afterCr && byte == 10) return;  // CR LF is one Enter
      FeedGround(byte);
      return;
    case State::kEscape:
      FeedEscape(byte);
      return;
    case State::kCsi:
      FeedCsi(byte);
      return;
    case State::kSs3:
      FeedSs3(byte);
      return;
    case State::kLinuxFunction:
      FeedLinuxFunction(byte);
      return;
    case State::kX10Mouse:
      FeedX10Mouse(byte);
      return;
    case State::kUtf8:
      FeedUtf8(byte);
      return;
  }
}

void KeyDecoder::Elapse(int milliseconds) {
  if (MillisecondsUntilTimeout() < 0) return;
  const int limit = TimeLimitMs();
  idleMs_ = std::min(idleMs_ + std::max(milliseconds, 0), limit);
  if (idleMs_ < limit) return;
  if (state_ == State::kEscape && !pairedEsc_) PutChar(27);
  Reset();  // an unfinished sequence is dropped whole
}

int KeyDecoder::MillisecondsUntilTimeout() const {
  if (state_ == State::kGround || state_ == State::kUtf8) return -1;
  return TimeLimitMs() - idleMs_;
}

// A started mouse report cannot be a typed key, so its rest may come late (a slow link splits
// it); any other sequence could be Esc typed alone and must end soon.
int KeyDecoder::TimeLimitMs() const {
  const bool mouseReport = state_ == State::kX10Mouse ||
                           (state_ == State::kCsi && parameterLength_ > 0 && parameters_[0] == '<');
  return mouseReport ? kMouseTimeMs : kEscTimeMs;
}

bool KeyDecoder::TakeSuspend() {
  if (suspends_ == 0) return false;
  --suspends_;
  return true;
}

// A byte outside any sequence: a character, a control key or the start of a sequence.
void KeyDecoder::FeedGround(uint8_t byte) {
  switch (byte) {
    case 0:
      return;
    case 3:
      TypeCtrlC();
      return;
    case 26:
      if (options_.controlKeysAsKeys)
        PutChar(26);
      else
        ++suspends_;
      return;
    case 13:
      PutChar(13);
      afterCr_ = true;
      return;
    case 10:
      PutChar(13);
      return;
    case 8:
    case 127:
      PutChar(8);
      return;
    case 27:
      state_ = State::kEscape;
      return;
    default:
      if (byte < 0x80)
        PutChar(byte);
      else
        StartUtf8(byte);
  }
}

// The byte after an Esc: a CSI or SS3 introducer, a second Esc, or an Alt combination.
void KeyDecoder::FeedEscape(uint8_t byte) {
  parameterLength_ = 0;
  sequenceSpoilt_ = false;
  if (byte == '[') {
    state_ = State::kCsi;
    pairedEsc_ = false;
  } else if (byte == 'O') {
    state_ = State::kSs3;
    pairedEsc_ = false;
  } else if (byte == 27) {
    if (!pairedEsc_) PutChar(27);  // the first Esc stood alone
    // GNU screen holds a lone Esc back while mouse reporting is on and sends it with the next
    // key: there, an Esc typed to get the first one through makes no key of its own.
    pairedEsc_ = options_.mouse && !pairedEsc_;
  } else if (byte < 0x20) {
    if (!pairedEsc_) PutChar(27);
    Reset();
    FeedGround(byte);
  } else if (byte >= 0x80) {
    Reset();
    StartUtf8(byte);
    dropCharacter_ = true;  // Alt with a character: dropped whole
  } else {
    Reset();  // Alt with a character or Backspace: dropped whole
  }
}

// Keeps a parameter byte of the sequence being read; a sequence too long is spoilt.
void KeyDecoder::KeepParameter(uint8_t byte) {
  if (parameterLength_ < kMaxParameterBytes)
    parameters_[parameterLength_++] = static_cast<char>(byte);
  else
    sequenceSpoilt_ = true;
}

// A byte inside "Esc [": parameters, intermediates and the final byte.
void KeyDecoder::FeedCsi(uint8_t byte) {
  if (byte == '[' && parameterLength_ == 0 && !sequenceSpoilt_) {
    state_ = State::kLinuxFunction;
  } else if (IsParameterByte(byte)) {
    KeepParameter(byte);
  } else if (byte == '$') {  // rxvt ends shifted keys with "$"
    FinishCsi(byte);
  } else if (IsIntermediateByte(byte)) {
    sequenceSpoilt_ = true;
  } else if (IsFinalByte(byte)) {
    FinishCsi(byte);
  } else {
    Reset();  // a control byte breaks the sequence off and counts on its own
    FeedGround(byte);
  }
}

// Decodes a complete CSI sequence into its key or mouse report; unknown sequences are dropped.
void KeyDecoder::FinishCsi(uint8_t final) {
  Reset();
  if (sequenceSpoilt_) return;
  const std::string_view parameters(parameters_, static_cast<size_t>(parameterLength_));
  if (parameters.starts_with('<')) {
    if (final == 'M' || final == 'm') FinishSgrMouse(parameters.substr(1), final == 'm');
    return;
  }
  if (final == 'M' && parameters.empty()) {
    state_ = State::kX10Mouse;  // three raw bytes follow: button, column, row
    x10Length_ = 0;
    return;
  }
  int numbers[2] = {0, 0};
  const int count = ReadNumbers(parameters, numbers, 2);
  if (count < 0) return;  // private parameters: replies and protocols this program never asks for
  Scan scan = kNone;
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    if (count > 0) scan = ScanOfTildeNumber(numbers[0]);  // 200 and 201 mark a paste: dropped
  } else if (final == 'Z') {
    scan = Scan::kShiftTab;
  } else if (final >= 'a' && final <= 'd') {
    scan = WithShift(ScanOfFinalLetter(final), 2);  // rxvt's Shift with a cursor key
  } else {
    // The modifier is the second number ("1;2A"), or the only one in older forms ("2A").
    const int modifier = count == 2 ? numbers[1] : count == 1 ? numbers[0] : 1;
    scan = WithShift(ScanOfFinalLetter(final), modifier);
  }
  if (scan != kNone) PutScan(scan);
}

// The key as Shift changes it: with the Shift bit in an xterm modifier (1 + 1 for Shift, + 2 for
// Alt, + 4 for Ctrl) and the Shift keys asked for, a cursor key becomes its Shift variant.
Scan KeyDecoder::WithShift(Scan scan, int modifier) const {
  if (!options_.shiftArrows || modifier < 2 || ((modifier - 1) & 1) == 0) return scan;
  return ShiftedArrow(scan);
}

// Decodes the parameters "b;x;y" of an SGR mouse report ("m" at the end: a release).
void KeyDecoder::FinishSgrMouse(std::string_view parameters, bool released) {
  int numbers[3] = {0, 0, 0};
  if (ReadNumbers(parameters, numbers, 3) != 3) return;
  PutMouse(numbers[0], numbers[1], numbers[2], released);
}

// The three bytes after "Esc [ M": button, column and row, each plus 32.
void KeyDecoder::FeedX10Mouse(uint8_t byte) {
  if (byte < 0x20) {
    Reset();  // not a mouse report after all: a control byte counts on its own
    FeedGround(byte);
    return;
  }
  x10Bytes_[x10Length_++] = byte;
  if (x10Length_ < 3) return;
  Reset();
  PutMouse(x10Bytes_[0] - 32, x10Bytes_[1] - 32, x10Bytes_[2] - 32, false);
}

// Queues a mouse report as its event: `code` holds the button in its
// low two bits (3: released, in the X10 form), +4 Shift, +8 Alt, +16 Ctrl, +32 motion, +64 wheel.
// Reports this program never asks for (motion without a button, side wheel, extra buttons)
// and every report without the mouse asked for are dropped.
void KeyDecoder::PutMouse(int code, int column, int row, bool released) {
  if (!options_.mouse || column < 1 || row < 1 || code < 0 || code >= 128) return;
  MouseEvent event;
  event.at = {row, column};
  event.shift = (code & 4) != 0;
  event.alt = (code & 8) != 0;
  event.control = (code & 16) != 0;
  const int low = code & 3;
  const bool motion = (code & 32) != 0;
  if ((code & 64) != 0) {
    if (motion || released || low > 1) return;
    event.kind = low == 0 ? MouseEvent::Kind::kWheelUp : MouseEvent::Kind::kWheelDown;
    event.button = MouseEvent::Button::kNone;
  } else if (low == 3) {
    if (motion) return;
    event.kind = MouseEvent::Kind::kRelease;
    event.button = MouseEvent::Button::kNone;
  } else {
    event.kind = released ? MouseEvent::Kind::kRelease
                 : motion ? MouseEvent::Kind::kDrag
                          : MouseEvent::Kind::kPress;
    event.button = static_cast<MouseEvent::Button>(low);
  }
  queue_.Put(event);
}

// A byte inside "Esc O": an optional modifier and the final byte.
void KeyDecoder::FeedSs3(uint8_t byte) {
  if (IsParameterByte(byte)) {
    KeepParameter(byte);
  } else if (IsIntermediateByte(byte)) {
    sequenceSpoilt_ = true;
  } else if (IsFinalByte(byte)) {
    FinishSs3(byte);
  } else {
    Reset();
    FeedGround(byte);
  }
}

// Decodes a complete SS3 sequence: cursor keys, Home, End, F1-F4 and the keypad; a number
// before the letter is a modifier ("Esc O 2 A": Shift with Up). rxvt's "Esc O a" is Ctrl.
void KeyDecoder::FinishSs3(uint8_t final) {
  Reset();
  if (sequenceSpoilt_) return;
  int modifier = 1;
  const std::string_view parameters(parameters_, static_cast<size_t>(parameterLength_));
  if (final < 'a' && ReadNumbers(parameters, &modifier, 1) != 1) modifier = 1;
  if (const Scan scan = ScanOfFinalLetter(final); scan != kNone) {
    PutScan(WithShift(scan, modifier));
  } else if (const uint8_t c = CharOfKeypadFinal(final); c != 0) {
    PutChar(c);
  }
}

// The byte after "Esc [ [": F1-F5 of the Linux console.
void KeyDecoder::FeedLinuxFunction(uint8_t byte) {
  if (IsFinalByte(byte)) {
    Reset();
    if (byte >= 'A' && byte <= 'E') PutScan(FunctionKey(1 + byte - 'A'));
  } else if (byte < 0x20 || byte >= 0x7F) {
    Reset();
    FeedGround(byte);
  }
}

// Starts a UTF-8 character at its lead byte; a byte that cannot lead one is dropped.
void KeyDecoder::StartUtf8(uint8_t byte) {
  dropCharacter_ = false;
  utf8_.Reset();
  char32_t unused = 0;
  if (utf8_.Feed(byte, unused) == Utf8Decoder::Result::kPending) state_ = State::kUtf8;
}

// A continuation byte of a UTF-8 character; the finished character is put as its CP437 byte.
void KeyDecoder::FeedUtf8(uint8_t byte) {
  char32_t codePoint = 0;
  switch (utf8_.Feed(byte, codePoint)) {
    case Utf8Decoder::Result::kPending:
      return;
    case Utf8Decoder::Result::kRejected:
      Reset();  // the broken character is dropped, the byte counts on its own
      FeedGround(byte);
      return;
    case Utf8Decoder::Result::kBroken:
      Reset();
      return;
    case Utf8Decoder::Result::kDone:
      Reset();
      if (dropCharacter_) return;
      if (const int cp437 = Cp437FromCodePoint(codePoint); cp437 > 0)
        PutChar(static_cast<uint8_t>(cp437));
      return;
  }
}

void KeyDecoder::PutScan(Scan scan) {
  queue_.Put(Key::Extended(static_cast<uint8_t>(scan)));
}

}  // namespace kb
