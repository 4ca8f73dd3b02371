#include "console/key.h"

#include "console/console.h"

namespace kb {

Key ReadKey(Console& console) {
  const uint8_t first = console.WaitKey();
  if (first != 0) return Key::Character(first);
  return Key::Extended(console.WaitKey());
}

}  // namespace kb
