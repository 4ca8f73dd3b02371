#include "terminal/key_decoder.h"

#include <algorithm>

#include "console/cp437.h"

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

}  // namespace

bool KeyDecoder::IsKnownScanCode(uint8_t code) {
  static constexpr Scan kKnown[] = {
      Scan::kShiftTab, Scan::kF1,     Scan::kF2,     Scan::kF3,    Scan::kF4,  Scan::kF5,
      Scan::kF6,       Scan::kF7,     Scan::kF8,     Scan::kF9,    Scan::kF10, Scan::kHome,
      Scan::kUp,       Scan::kPageUp, Scan::kLeft,   Scan::kRight, Scan::kEnd, Scan::kDown,
      Scan::kPageDown, Scan::kInsert, Scan::kDelete, Scan::kF11,   Scan::kF12};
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
    case State::kUtf8:
      FeedUtf8(byte);
      return;
  }
}

void KeyDecoder::Elapse(int milliseconds) {
  if (MillisecondsUntilTimeout() < 0) return;
  idleMs_ = std::min(idleMs_ + std::max(milliseconds, 0), kEscTimeMs);
  if (idleMs_ < kEscTimeMs) return;
  if (state_ == State::kEscape) PutChar(27);
  Reset();  // an unfinished sequence is dropped whole
}

int KeyDecoder::MillisecondsUntilTimeout() const {
  if (state_ == State::kGround || state_ == State::kUtf8) return -1;
  return kEscTimeMs - idleMs_;
}

uint8_t KeyDecoder::TakeKey() {
  const uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyDecoder::TakeBreak() {
  if (breaks_ == 0) return false;
  --breaks_;
  return true;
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
      ++breaks_;
      return;
    case 26:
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
  } else if (byte == 'O') {
    state_ = State::kSs3;
  } else if (byte == 27) {
    PutChar(27);  // the first Esc stood alone
  } else if (byte < 0x20) {
    PutChar(27);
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

// Decodes a complete CSI sequence into its key; unknown sequences are dropped.
void KeyDecoder::FinishCsi(uint8_t final) {
  Reset();
  if (sequenceSpoilt_) return;
  int number = 0;
  bool hasNumber = false;
  bool inFirst = true;
  for (int i = 0; i < parameterLength_; ++i) {
    const char c = parameters_[i];
    if (c == ';') {
      inFirst = false;
    } else if (c < '0' || c > '9') {
      return;  // private parameters: replies and keyboard protocols this program never asks for
    } else if (inFirst) {
      hasNumber = true;
      number = std::min(number * 10 + (c - '0'), 100000);
    }
  }
  Scan scan = kNone;
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    if (hasNumber) scan = ScanOfTildeNumber(number);  // 200 and 201 mark a paste: dropped
  } else if (final == 'Z') {
    scan = Scan::kShiftTab;
  } else {
    scan = ScanOfFinalLetter(final);
  }
  if (scan != kNone) PutScan(scan);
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

// Decodes a complete SS3 sequence: cursor keys, Home, End, F1-F4 and the keypad.
void KeyDecoder::FinishSs3(uint8_t final) {
  Reset();
  if (sequenceSpoilt_) return;
  if (const Scan scan = ScanOfFinalLetter(final); scan != kNone) {
    PutScan(scan);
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
  keys_.push_back(0);
  keys_.push_back(static_cast<uint8_t>(scan));
}

}  // namespace kb
