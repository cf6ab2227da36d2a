#include "unit/core/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t allocated = 0;
}

std::size_t AllocationCounter::bytes() { return allocated; }

// Every allocation of this test program is counted, so a test can say how much memory a load takes.
void* operator new(std::size_t size) {
  allocated += size;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
