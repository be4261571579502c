#include "model/SpecialReward.h"

#include "engine/reflect/Reflect.h"

RECORD(SpecialReward, FIELDS(plate, emoji, smoke, skin, car, carCount, sourceID));
