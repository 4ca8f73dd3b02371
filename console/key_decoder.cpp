#include "console/key_decoder.h"

#include <algorithm>

#include "console/cp437.h"

namespace kb {
namespace {

// The scan code of a cursor, Home/End or F1-F4 key named by the last byte of a CSI or SS3
// sequence, or 0 when the byte names none.
uint8_t ScanOfFinalLetter(uint8_t final) {
  switch (final) {
    case 'A':
    case 'a':  // rxvt with Shift or Ctrl
      return KeyDecoder::kUp;
    case 'B':
    case 'b':
      return KeyDecoder::kDown;
    case 'C':
    case 'c':
      return KeyDecoder::kRight;
    case 'D':
    case 'd':
      return KeyDecoder::kLeft;
    case 'H':
      return KeyDecoder::kHome;
    case 'F':
      return KeyDecoder::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return static_cast<uint8_t>(KeyDecoder::kF1 + (final - 'P'));
    default:
      return 0;
  }
}

// The scan code of a key sent as CSI number "~" (or the rxvt forms with "$", "^", "@").
uint8_t ScanOfTildeNumber(int number) {
  switch (number) {
    case 1:
    case 7:
      return KeyDecoder::kHome;
    case 2:
      return KeyDecoder::kInsert;
    case 3:
      return KeyDecoder::kDelete;
    case 4:
    case 8:
      return KeyDecoder::kEnd;
    case 5:
      return KeyDecoder::kPageUp;
    case 6:
      return KeyDecoder::kPageDown;
    case 23:
      return KeyDecoder::kF11;
    case 24:
      return KeyDecoder::kF12;
    default:
      break;
  }
  if (number >= 11 && number <= 15) return static_cast<uint8_t>(KeyDecoder::kF1 + number - 11);
  if (number >= 17 && number <= 21) return static_cast<uint8_t>(KeyDecoder::kF1 + 5 + number - 17);
  return 0;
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
  return code == kShiftTab || (code >= kF1 && code <= kF1 + 9) || code == kHome || code == kUp ||
         code == kPageUp || code == kLeft || code == kRight || code == kEnd || code == kDown ||
         code == kPageDown || code == kInsert || code == kDelete || code == kF11 || code == kF12;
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
  uint8_t scan = 0;
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    if (hasNumber) scan = ScanOfTildeNumber(number);  // 200 and 201 mark a paste: dropped
  } else if (final == 'Z') {
    scan = kShiftTab;
  } else {
    scan = ScanOfFinalLetter(final);
  }
  if (scan != 0) PutScan(scan);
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
  if (const uint8_t scan = ScanOfFinalLetter(final); scan != 0) {
    PutScan(scan);
  } else if (const uint8_t c = CharOfKeypadFinal(final); c != 0) {
    PutChar(c);
  }
}

// The byte after "Esc [ [": F1-F5 of the Linux console.
void KeyDecoder::FeedLinuxFunction(uint8_t byte) {
  if (IsFinalByte(byte)) {
    Reset();
    if (byte >= 'A' && byte <= 'E') PutScan(static_cast<uint8_t>(kF1 + byte - 'A'));
  } else if (byte < 0x20 || byte >= 0x7F) {
    Reset();
    FeedGround(byte);
  }
}

// Starts a UTF-8 character at its lead byte; a byte that cannot lead one is dropped.
void KeyDecoder::StartUtf8(uint8_t byte) {
  dropCharacter_ = false;
  if (byte >= 0xC2 && byte <= 0xDF) {
    utf8Missing_ = 1;
    codePoint_ = byte & 0x1F;
    utf8Minimum_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    utf8Missing_ = 2;
    codePoint_ = byte & 0x0F;
    utf8Minimum_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    utf8Missing_ = 3;
    codePoint_ = byte & 0x07;
    utf8Minimum_ = 0x10000;
  } else {
    return;
  }
  state_ = State::kUtf8;
}

// A continuation byte of a UTF-8 character; the finished character is put as its CP437 byte.
void KeyDecoder::FeedUtf8(uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    Reset();  // the broken character is dropped, the byte counts on its own
    FeedGround(byte);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--utf8Missing_ > 0) return;
  Reset();
  const bool valid = codePoint_ >= utf8Minimum_ && codePoint_ <= 0x10FFFF &&
                     !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
  if (!valid || dropCharacter_) return;
  const int cp437 = Cp437FromCodePoint(codePoint_);
  if (cp437 > 0) PutChar(static_cast<uint8_t>(cp437));
}

void KeyDecoder::PutScan(uint8_t code) {
  keys_.push_back(0);
  keys_.push_back(code);
}

}  // namespace kb
