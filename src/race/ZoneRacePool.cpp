/*
 * Finds a prescribed race by game mode, sub-mode and position. Both lookups share one scan over
 * the pool's list, so the order of that list decides which race an index names.
 */
#include "race/ZoneRacePool.h"

#include "engine/reflect/Reflect.h"
#include "race/RaceDefinition.h"
#include "race/ZoneRace.h"
#include "race/track/Track.h"
#include "render/SkyboxSetter.h"

RECORD(RaceDefinition,
       FIELDS(mode, subMode, OPTIONAL(alternative), segments, start, end, lapCount, OPTIONAL(lighting)));
COMPONENT(ZoneRacePool, FIELDS(zone, definitions, OPTIONAL(zoneRace)));

namespace {

// A null `subMode` leaves the sub-mode unchecked. The caller gets no share in ownership: the
// pointer is good only while a shared pointer keeps the definition alive.
const RaceDefinition* FindDefinition(const std::vector<std::shared_ptr<RaceDefinition>>& definitions,
                                     LoadingUI::GameMode mode, const LoadingUI::GameSubmode* subMode, int index) {
    if (index < 0) return nullptr;
    int seen = 0;
    for (const std::shared_ptr<RaceDefinition>& definition : definitions) {
        if (!definition || definition->mode != mode) continue;
        // Only challenges tell their sub-modes apart: a league definition serves every league race.
        const bool challenge = mode == LoadingUI::GameMode::CHALLENGE;
        if (subMode && challenge && definition->subMode != *subMode) continue;
        // Only matches advance the count: in a list with modes A, B, A, index 1 of A is the third
        // entry.
        if (seen++ == index) return definition.get();
    }
    return nullptr;
}

} // namespace

const RaceDefinition* ZoneRacePool::GetDefinition(LoadingUI::GameMode mode, LoadingUI::GameSubmode subMode,
                                                  int index) const {
    return FindDefinition(definitions, mode, &subMode, index);
}

const RaceDefinition* ZoneRacePool::GetDefinition(LoadingUI::GameMode mode, int index) const {
    return FindDefinition(definitions, mode, nullptr, index);
}
