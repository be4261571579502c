#pragma once

#include <cstddef>

namespace engine {

/// Hands memory that the process has freed but the allocator still keeps back to the system, so that it stops
/// counting as the game's resident memory. After a load most of what the load built and threw away lies in such
/// free pages between blocks that stay. Answers whether any was handed back; does nothing where the allocator
/// cannot.
bool ReturnFreedMemory();

} // namespace engine
