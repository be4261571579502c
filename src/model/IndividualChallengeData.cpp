#include "model/IndividualChallengeData.h"

#include "engine/reflect/Reflect.h"

RECORD(IndividualChallengeData,
       FIELDS(type, carsUsed, scores, finished, collected, SawResult, totalRetryCount, retryCount));
RECORD(LastIndividualChallenge, FIELDS(type, time));
