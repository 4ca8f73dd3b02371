/*
 * Tests the key's character byte; '0' gives 10 because 0 means none.
 */
#include "chat/situation_key.h"

namespace kb {

int DigitSituation(Key key) {
  if (key.IsExtended()) return 0;
  const uint8_t byte = key.Character();
  if (byte == '0') return 10;
  if (byte >= '1' && byte <= '9') return byte - '0';
  return 0;
}

}  // namespace kb
