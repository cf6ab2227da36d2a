#pragma once
#include <cstddef>

// The bytes this test program has asked of operator new so far.
class AllocationCounter {
 public:
  static std::size_t bytes();
};
