#include "model/DailyChallengeData.h"

#include "engine/reflect/Reflect.h"

RECORD(DailyChallengeRecord, FIELDS(userID, name, plate, car, uad, score));
RECORD(DailyChallengeData,
       FIELDS(ID, EndTime, myResult, records, SawAfterEnd, Updated, UpdatedAfterEnd, SawResult, Version));
