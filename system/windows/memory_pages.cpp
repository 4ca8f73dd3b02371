/*
 * Takes zeroed, writable pages straight from Windows; null on failure.
 */
#include "system/memory_pages.h"

#include <windows.h>

namespace kb {

void* MapMemoryPages(size_t size) {
  return ::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

}  // namespace kb
