#include "console/key.h"

#include <variant>

#include "console/console.h"
#include "console/event.h"

namespace kb {

Key ReadKey(Console& console) {
  for (;;) {
    const Event event = console.WaitEvent();
    if (const Key* key = std::get_if<Key>(&event)) return *key;
  }
}

}  // namespace kb
