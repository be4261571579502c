#include "model/ChallengeTimeLock.h"

#include "engine/reflect/Reflect.h"

RECORD(ChallengeTimeLock, FIELDS(type, endTime));
