#pragma once

#include <cstddef>

/// Counts heap allocations made on the calling thread while an instance lives: the test and benchmark binaries
/// replace the global allocation functions with counting ones. With a gate, only allocations made while it
/// answers true count (the benchmark counts those inside physics steps). Counters nest; the innermost gate rules.
class AllocationCounter {
public:
    using Gate = bool (*)();

    explicit AllocationCounter(Gate gate = nullptr);
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    size_t Count() const;

private:
    size_t start = 0;
    Gate outerGate = nullptr;
};
