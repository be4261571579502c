#pragma once

#include <cstddef>

/// Counts heap allocations made on the calling thread while an instance lives: the test binary replaces the global
/// allocation functions with counting ones.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    size_t Count() const;

private:
    size_t start = 0;
};
