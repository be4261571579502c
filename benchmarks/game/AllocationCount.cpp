#include "game/AllocationCount.h"

#include "engine/scene/Time.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
size_t allocations = 0;
thread_local bool mainThread = false;

void* Allocate(std::size_t size) {
    if (counting && mainThread && engine::Time::InPhysicsStep()) ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace bench {

void PhysicsStepAllocations::SetCounting(bool on) {
    // The thread that switches counting on is the game's: the rasteriser's and the mixer's threads are not counted.
    mainThread = true;
    counting = on;
}

bool PhysicsStepAllocations::Counting() {
    return counting;
}

size_t PhysicsStepAllocations::Count() {
    return allocations;
}

void PhysicsStepAllocations::Reset() {
    allocations = 0;
}

} // namespace bench
