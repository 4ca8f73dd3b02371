// Feeds arbitrary terminal input to the key decoder, with time-outs chosen by the input, once as
// the dialogue uses it and once with mouse, control keys and Shift arrows, and checks that every
// event it puts out is a valid DOS key or a sound mouse event.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

#include "terminal/key_decoder.h"

namespace {

// Stops the run when a condition the decoder promises does not hold.
void Require(bool condition) {
  if (!condition) std::abort();
}

// Checks a mouse event: a real cell, a known kind and a button that fits it.
void CheckMouse(const kb::MouseEvent& event) {
  Require(event.at.row >= 1 && event.at.column >= 1);
  Require(event.kind <= kb::MouseEvent::Kind::kWheelDown);
  Require(event.button <= kb::MouseEvent::Button::kNone);
  const bool wheel = event.kind == kb::MouseEvent::Kind::kWheelUp ||
                     event.kind == kb::MouseEvent::Kind::kWheelDown;
  Require(!wheel || event.button == kb::MouseEvent::Button::kNone);
  Require(event.kind != kb::MouseEvent::Kind::kDrag ||
          event.button != kb::MouseEvent::Button::kNone);
}

// Checks a key: a character byte (Ctrl-C or Ctrl-Z only as control keys), or an extended key
// with a known scan code (Shift arrows only when asked for).
void CheckKey(kb::Key key, const kb::InputOptions& options) {
  if (!key.IsExtended()) {
    Require(options.controlKeysAsKeys || (key.Character() != 3 && key.Character() != 26));
    return;
  }
  const uint8_t scan = key.ScanCode();
  Require(kb::KeyDecoder::IsKnownScanCode(scan));
  Require(options.shiftArrows || scan < static_cast<uint8_t>(kb::Scan::kShiftUp) ||
          scan > static_cast<uint8_t>(kb::Scan::kShiftRight));
}

// Takes every decoded event: keys, and mouse events only when asked for; never a resize.
void TakeEvents(kb::KeyDecoder& decoder, const kb::InputOptions& options) {
  while (decoder.HasEvent()) {
    const kb::Event event = decoder.TakeEvent();
    if (const kb::Key* key = std::get_if<kb::Key>(&event)) {
      CheckKey(*key, options);
    } else if (const kb::MouseEvent* mouse = std::get_if<kb::MouseEvent>(&event)) {
      Require(options.mouse);
      CheckMouse(*mouse);
    } else {
      Require(false);
    }
  }
}

// Byte 0xFE followed by n means "2n milliseconds pass without input"; every other byte is input.
void Run(const uint8_t* data, size_t size, const kb::InputOptions& options) {
  kb::KeyDecoder decoder(options);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFE && i + 1 < size) {
      decoder.Elapse(2 * data[++i]);
    } else {
      decoder.Feed(data[i]);
    }
    const int wait = decoder.MillisecondsUntilTimeout();
    Require(wait >= -1 && wait <= kb::KeyDecoder::kMouseTimeMs);
    if ((data[i] & 7) == 0) TakeEvents(decoder, options);  // events are also left to pile up
    if ((data[i] & 0x3F) == 0x3F) decoder.DiscardKeys();
    while (decoder.TakeBreak()) Require(!options.controlKeysAsKeys);
    while (decoder.TakeSuspend()) Require(!options.controlKeysAsKeys);
  }
  decoder.Elapse(kb::KeyDecoder::kMouseTimeMs);
  Require(decoder.MillisecondsUntilTimeout() == -1);
  TakeEvents(decoder, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(data, size, kb::InputOptions{});
  Run(data, size, kb::InputOptions{true, true, true});
  return 0;
}
