#include "model/BBState.h"

#include "engine/reflect/Reflect.h"

RECORD(BBState, FIELDS(PacksToday));
