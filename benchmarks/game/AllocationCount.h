#pragma once

#include <cstddef>

namespace bench {

/// Heap allocations made by the game's own code on the main thread inside physics steps while counting is on: the
/// benchmark binary replaces the global allocation functions with counting ones. The physics library allocates
/// through malloc and is not seen.
class PhysicsStepAllocations {
public:
    static void SetCounting(bool on);
    static bool Counting();
    static size_t Count();
    static void Reset();
};

} // namespace bench
