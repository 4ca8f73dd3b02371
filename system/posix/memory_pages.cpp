/*
 * Maps private, zeroed, writable pages from the system; a size of zero yields null.
 */
#include "system/memory_pages.h"

#include <sys/mman.h>

namespace kb {

void* MapMemoryPages(size_t size) {
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

}  // namespace kb
