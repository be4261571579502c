#include "game/AllocationCount.h"

#include "engine/scene/Time.h"
#include "support/AllocationCounter.h"

#include <optional>

namespace bench {

namespace {

// Created on the thread that switches counting on, the game's: the rasteriser's and the mixer's threads are not
// counted.
std::optional<AllocationCounter> counter;
size_t counted = 0;

} // namespace

void PhysicsStepAllocations::SetCounting(bool on) {
    if (on == counter.has_value()) return;
    if (on) {
        counter.emplace([] { return engine::Time::InPhysicsStep(); });
    } else {
        counted += counter->Count();
        counter.reset();
    }
}

bool PhysicsStepAllocations::Counting() {
    return counter.has_value();
}

size_t PhysicsStepAllocations::Count() {
    return counted + (counter ? counter->Count() : 0);
}

void PhysicsStepAllocations::Reset() {
    counted = 0;
    if (counter) {
        counter.reset();
        counter.emplace([] { return engine::Time::InPhysicsStep(); });
    }
}

} // namespace bench
