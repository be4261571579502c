#pragma once

#include <cstddef>

namespace engine {

/// Hands memory that the process has freed but the allocator still keeps back to the system, so that it stops
/// counting as the game's resident memory. After a load most of what the load built and threw away lies in such
/// free pages between blocks that stay. Answers whether any was handed back; does nothing where the allocator
/// cannot.
bool ReturnFreedMemory();

/// Makes the allocator give every large block (textures, meshes, tables made at load) its own pages, which go back
/// to the system when the block is freed. By default the allocator raises that size whenever such a block is
/// freed and then carves later large blocks out of its heap, where a freed one leaves a hole that stays resident
/// between blocks still in use. Call once, before anything large is made.
void KeepLargeBlocksApart();

} // namespace engine
