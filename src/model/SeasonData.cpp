#include "model/SeasonData.h"

#include "engine/reflect/Reflect.h"

RECORD(SeasonData, FIELDS(ID, EndTime, MaxLeague));
