#include "engine/base/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {

#if defined(__GLIBC__)
/// Blocks of this many bytes or more get pages of their own.
constexpr int LargeBlockBytes = 1 << 20;
#endif

} // namespace

bool ReturnFreedMemory() {
#if defined(__GLIBC__)
    // Besides the top of the heap, this releases every whole free page inside it, in every arena.
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
    // A fixed threshold also stops the allocator moving it.
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
}

} // namespace engine
