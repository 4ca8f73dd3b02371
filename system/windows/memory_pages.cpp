#include "system/memory_pages.h"

namespace kb {

void* MapMemoryPages(size_t) {
  return nullptr;
}

}  // namespace kb
