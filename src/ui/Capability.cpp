/*
 * Enlists a capability with its holder at construction, which fixes the binding order, and gives
 * the running world its registration tables on first request.
 */
#include "ui/Capability.h"

#include "ui/CapabilityTables.h"
#include "ui/MPBehaviour.h"

#include "engine/scene/World.h"

namespace ui {

Capability<>::Capability(MPBehaviour<>& holder) {
    holder.capabilities.push_back(this);
}

CapabilityTables* CapabilityTables::Current() {
    engine::World* world = engine::World::TryCurrent();
    if (!world) return nullptr;
    if (CapabilityTables* tables = world->Get<CapabilityTables>()) return tables;
    return &world->Set(std::make_shared<CapabilityTables>());
}

} // namespace ui
