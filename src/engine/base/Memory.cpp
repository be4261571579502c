#include "engine/base/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

bool ReturnFreedMemory() {
#if defined(__GLIBC__)
    // Besides the top of the heap, this releases every whole free page inside it, in every arena.
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

} // namespace engine
