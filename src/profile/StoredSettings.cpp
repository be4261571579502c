/*
 * The store is looked up anew at each call, and a world that is absent or lacks the service ends
 * in the same exception.
 */
#include "profile/StoredSettings.h"

#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"

#include <stdexcept>

engine::KeyValueStore& StoredSettings() {
    engine::World* world = engine::World::TryCurrent();
    engine::KeyValueStore* store = world ? world->Get<engine::KeyValueStore>() : nullptr;
    if (!store) throw std::logic_error("the world has no stored settings (engine::KeyValueStore service)");
    return *store;
}
