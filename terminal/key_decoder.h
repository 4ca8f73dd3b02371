#pragma once

#include <cstdint>
#include <string_view>

#include "base/utf8.h"
#include "console/event.h"
#include "console/input_options.h"
#include "console/input_queue.h"
#include "console/key.h"

namespace kb {

// Turns the bytes a terminal sends for typed keys and mouse reports into events, in the order
// they came: keys as the DOS keyboard gives them (a character byte, or an extended key with its
// scan code; console/key.h names them) and mouse events. A pure state machine: bytes are fed in,
// the time that passed without input is told, and no clock is read inside.
class KeyDecoder {
 public:
  // A lone Esc is reported once this much time has passed without a following byte.
  static constexpr int kEscTimeMs = 25;
  // A mouse report begun ("Esc [ <" or "Esc [ M") waits this long for its rest.
  static constexpr int kMouseTimeMs = 250;

  explicit KeyDecoder(const InputOptions& options = {})
      : options_(options), queue_(options.controlKeysAsKeys) {}

  // True for the scan codes this decoder ever gives an extended key.
  static bool IsKnownScanCode(uint8_t code);

  // Takes the next byte the terminal sent.
  void Feed(uint8_t byte);
  // Tells that this much time passed since the last byte without a further one.
  void Elapse(int milliseconds);
  // How long to wait for more input before calling Elapse, or -1 when nothing waits for time.
  int MillisecondsUntilTimeout() const;

  // Counts a Ctrl-C that came from outside (SIGINT) as if it had been typed.
  void TypeCtrlC() { queue_.TypeCtrlC(); }

  bool HasEvent() const { return queue_.HasEvent(); }
  // The next decoded key or mouse event; only valid when HasEvent().
  Event TakeEvent() { return queue_.TakeEvent(); }
  // True once for every Ctrl-C typed since the last call (never with controlKeysAsKeys).
  bool TakeBreak() { return queue_.TakeBreak(); }
  // True once for every Ctrl-Z typed since the last call (never with controlKeysAsKeys).
  bool TakeSuspend();
  // Forgets the decoded events not yet taken.
  void DiscardKeys() { queue_.Discard(); }

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunction, kX10Mouse, kUtf8 };
  static constexpr int kMaxParameterBytes = 16;

  void FeedGround(uint8_t byte);
  void FeedEscape(uint8_t byte);
  void FeedCsi(uint8_t byte);
  void FeedSs3(uint8_t byte);
  void FeedLinuxFunction(uint8_t byte);
  void FeedX10Mouse(uint8_t byte);
  void FinishSgrMouse(std::string_view parameters, bool released);
  void PutMouse(int code, int column, int row, bool released);
  Scan WithShift(Scan scan, int modifier) const;
  int TimeLimitMs() const;
  void FeedUtf8(uint8_t byte);
  void StartUtf8(uint8_t byte);
  void KeepParameter(uint8_t byte);
  void FinishCsi(uint8_t final);
  void FinishSs3(uint8_t final);
  void PutScan(Scan scan);
  void PutChar(uint8_t byte) { queue_.Put(Key::Character(byte)); }
  void Reset() {
    state_ = State::kGround;
    pairedEsc_ = false;
  }

  InputOptions options_;
  State state_ = State::kGround;
  InputQueue queue_;
  uint8_t x10Bytes_[3] = {};  // button, column and row of the X10 mouse report being read
  int x10Length_ = 0;
  int idleMs_ = 0;
  bool afterCr_ = false;
  int suspends_ = 0;
  // The parameter bytes of the CSI or SS3 sequence being read.
  char parameters_[kMaxParameterBytes] = {};
  int parameterLength_ = 0;
  bool sequenceSpoilt_ = false;  // too long or with intermediate bytes: dropped at its end
  Utf8Decoder utf8_;             // the UTF-8 character being read
  bool dropCharacter_ = false;   // the character came with Alt
  bool pairedEsc_ = false;       // the Esc being read is the second of an Esc Esc pair
};

}  // namespace kb
