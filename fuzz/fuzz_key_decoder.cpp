// Feeds arbitrary terminal input to the key decoder, with time-outs chosen by the input, once as
// the dialogue uses it and once with mouse, control keys and Shift arrows, and checks that every
// key it puts out is a valid DOS key byte and every mouse key brings a sound event.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "terminal/key_decoder.h"

namespace {

// Stops the run when a condition the decoder promises does not hold.
void Require(bool condition) {
  if (!condition) std::abort();
}

// Checks the event a mouse key announced.
void CheckMouse(kb::KeyDecoder& decoder) {
  kb::MouseEvent event;
  Require(decoder.TakeMouse(event));
  Require(!decoder.TakeMouse(event));
  Require(event.at.row >= 1 && event.at.column >= 1);
  Require(event.kind <= kb::MouseEvent::Kind::kWheelDown);
  Require(event.button <= kb::MouseEvent::Button::kNone);
  const bool wheel = event.kind == kb::MouseEvent::Kind::kWheelUp ||
                     event.kind == kb::MouseEvent::Kind::kWheelDown;
  Require(!wheel || event.button == kb::MouseEvent::Button::kNone);
  Require(event.kind != kb::MouseEvent::Kind::kDrag ||
          event.button != kb::MouseEvent::Button::kNone);
}

// Takes every decoded key: a character byte (Ctrl-C or Ctrl-Z only as control keys), or 0 and
// a known scan code (the mouse and Shift arrows only when asked for).
void TakeKeys(kb::KeyDecoder& decoder, const kb::KeyOptions& options) {
  while (decoder.HasKey()) {
    const uint8_t key = decoder.TakeKey();
    Require(options.controlKeysAsKeys || (key != 3 && key != 26));
    if (key != 0) continue;
    Require(decoder.HasKey());
    const uint8_t scan = decoder.TakeKey();
    Require(kb::KeyDecoder::IsKnownScanCode(scan));
    Require(options.shiftArrows || scan < static_cast<uint8_t>(kb::Scan::kShiftUp) ||
            scan > static_cast<uint8_t>(kb::Scan::kShiftRight));
    if (scan == static_cast<uint8_t>(kb::Scan::kMouse)) {
      Require(options.mouse);
      CheckMouse(decoder);
    }
  }
}

// Byte 0xFE followed by n means "2n milliseconds pass without input"; every other byte is input.
void Run(const uint8_t* data, size_t size, const kb::KeyOptions& options) {
  kb::KeyDecoder decoder(options);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFE && i + 1 < size) {
      decoder.Elapse(2 * data[++i]);
    } else {
      decoder.Feed(data[i]);
    }
    const int wait = decoder.MillisecondsUntilTimeout();
    Require(wait >= -1 && wait <= kb::KeyDecoder::kMouseTimeMs);
    if ((data[i] & 7) == 0) TakeKeys(decoder, options);  // keys are also left to pile up
    if ((data[i] & 0x3F) == 0x3F) decoder.DiscardKeys();
    while (decoder.TakeBreak()) Require(!options.controlKeysAsKeys);
    while (decoder.TakeSuspend()) Require(!options.controlKeysAsKeys);
  }
  decoder.Elapse(kb::KeyDecoder::kMouseTimeMs);
  Require(decoder.MillisecondsUntilTimeout() == -1);
  TakeKeys(decoder, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(data, size, kb::KeyOptions{});
  Run(data, size, kb::KeyOptions{true, true, true});
  return 0;
}
