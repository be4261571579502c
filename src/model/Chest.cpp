#include "model/Chest.h"

#include "engine/reflect/Reflect.h"

RECORD(Chest, FIELDS(type, openingSince, owned, slot, collectibles, opened, distance, streak, speedRaceWon, shortened,
                     league));
