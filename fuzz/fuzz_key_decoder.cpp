// Feeds arbitrary terminal input to the key decoder, with time-outs chosen by the input, and
// checks that every key it puts out is a valid DOS key byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "terminal/key_decoder.h"

namespace {

// Stops the run when a condition the decoder promises does not hold.
void Require(bool condition) {
  if (!condition) std::abort();
}

// Takes every decoded key: a character byte (never Ctrl-C or Ctrl-Z), or 0 and a known scan code.
void TakeKeys(kb::KeyDecoder& decoder) {
  while (decoder.HasKey()) {
    const uint8_t key = decoder.TakeKey();
    Require(key != 3 && key != 26);
    if (key == 0) {
      Require(decoder.HasKey());
      Require(kb::KeyDecoder::IsKnownScanCode(decoder.TakeKey()));
    }
  }
}

}  // namespace

// Byte 0xFE followed by n means "n milliseconds pass without input"; every other byte is input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kb::KeyDecoder decoder;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFE && i + 1 < size) {
      decoder.Elapse(data[++i] % 40);
    } else {
      decoder.Feed(data[i]);
    }
    const int wait = decoder.MillisecondsUntilTimeout();
    Require(wait >= -1 && wait <= kb::KeyDecoder::kEscTimeMs);
    if ((data[i] & 7) == 0) TakeKeys(decoder);  // keys are also left to pile up
    while (decoder.TakeBreak()) {
    }
    while (decoder.TakeSuspend()) {
    }
  }
  decoder.Elapse(kb::KeyDecoder::kEscTimeMs);
  Require(decoder.MillisecondsUntilTimeout() == -1);
  TakeKeys(decoder);
  return 0;
}
