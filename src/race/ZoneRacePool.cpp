#include "race/ZoneRacePool.h"

#include "engine/reflect/Reflect.h"
#include "race/RaceDefinition.h"

RECORD(RaceDefinition,
       FIELDS(mode, subMode, OPTIONAL(alternative), segments, start, end, lapCount, OPTIONAL(lighting)));
COMPONENT(ZoneRacePool, FIELDS(Definitions));

const RaceDefinition* ZoneRacePool::GetDefinition(LoadingUI::GameMode mode, int id) const {
    if (id < 0) return nullptr;
    int seen = 0;
    for (const std::shared_ptr<RaceDefinition>& definition : Definitions) {
        if (!definition || definition->mode != mode) continue;
        if (seen++ == id) return definition.get();
    }
    return nullptr;
}
