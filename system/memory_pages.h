#pragma once

#include <cstddef>

namespace kb {

// Maps fresh, zeroed, private memory pages of at least size bytes, for a library that unmaps
// what it is given itself; null when the system has none.
void* MapMemoryPages(size_t size);

}  // namespace kb
