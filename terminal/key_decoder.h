#pragma once

#include <cstdint>
#include <deque>

#include "base/utf8.h"
#include "console/key.h"

namespace kb {

// Turns the bytes a terminal sends for typed keys into DOS key bytes: a character byte, or 0
// followed by a scan code (console/key.h names them). A pure state machine: bytes are fed in, the
// time that passed without input is told, and no clock is read inside.
class KeyDecoder {
 public:
  // A lone Esc is reported once this much time has passed without a following byte.
  static constexpr int kEscTimeMs = 25;

  // True for the scan codes this decoder ever puts after a 0.
  static bool IsKnownScanCode(uint8_t code);

  // Takes the next byte the terminal sent.
  void Feed(uint8_t byte);
  // Tells that this much time passed since the last byte without a further one.
  void Elapse(int milliseconds);
  // How long to wait for more input before calling Elapse, or -1 when nothing waits for time.
  int MillisecondsUntilTimeout() const;

  bool HasKey() const { return !keys_.empty(); }
  // The next decoded key byte; only valid when HasKey().
  uint8_t TakeKey();
  // True once for every Ctrl-C typed since the last call.
  bool TakeBreak();
  // True once for every Ctrl-Z typed since the last call.
  bool TakeSuspend();
  // Forgets the decoded keys not yet taken.
  void DiscardKeys() { keys_.clear(); }

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunction, kUtf8 };
  static constexpr int kMaxParameterBytes = 16;

  void FeedGround(uint8_t byte);
  void FeedEscape(uint8_t byte);
  void FeedCsi(uint8_t byte);
  void FeedSs3(uint8_t byte);
  void FeedLinuxFunction(uint8_t byte);
  void FeedUtf8(uint8_t byte);
  void StartUtf8(uint8_t byte);
  void KeepParameter(uint8_t byte);
  void FinishCsi(uint8_t final);
  void FinishSs3(uint8_t final);
  void PutScan(Scan scan);
  void PutChar(uint8_t byte) { keys_.push_back(byte); }
  void Reset() { state_ = State::kGround; }

  State state_ = State::kGround;
  std::deque<uint8_t> keys_;
  int idleMs_ = 0;
  bool afterCr_ = false;
  int breaks_ = 0;
  int suspends_ = 0;
  // The parameter bytes of the CSI or SS3 sequence being read.
  char parameters_[kMaxParameterBytes] = {};
  int parameterLength_ = 0;
  bool sequenceSpoilt_ = false;  // too long or with intermediate bytes: dropped at its end
  Utf8Decoder utf8_;             // the UTF-8 character being read
  bool dropCharacter_ = false;   // the character came with Alt
};

}  // namespace kb
