#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local size_t allocations = 0;
thread_local int counting = 0;
thread_local AllocationCounter::Gate gate = nullptr;

void* Allocate(std::size_t size) {
    if (counting > 0 && (gate == nullptr || gate())) ++allocations;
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
// The no-throw forms too (a stable sort takes its buffer so): left to the runtime, they would hand out blocks from
// another allocator than the one the deletes below give them back to, which the address sanitizer stops at.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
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

AllocationCounter::AllocationCounter(Gate innerGate) : start(allocations), outerGate(gate) {
    gate = innerGate;
    ++counting;
}

AllocationCounter::~AllocationCounter() {
    --counting;
    gate = outerGate;
}

size_t AllocationCounter::Count() const {
    return allocations - start;
}
