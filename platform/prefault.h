#pragma once

#include <cstddef>

namespace kora {

// Makes the memory at `data` (allocated, not yet written) present and
// writable in one request to the system, instead of a page fault at the
// first write of each page: for tables of hundreds of megabytes, and
// callable from several threads for parts of one table. A system that
// cannot leaves the pages to be faulted as they are written.
void prefaultForWriting(void* data, std::size_t bytes);

}  // namespace kora
