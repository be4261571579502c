#include "model/ChallengeData.h"

#include "engine/reflect/Reflect.h"

RECORD(ChallengeDuelData, FIELDS(HasData, ID, Slot, Side, HasCar, Car, Name, Plate, Result, ClaimedReward, uad));
RECORD(ChallengeData, FIELDS(ID, OwnRecordId, Name, EndTime, FriendCode, Timestamp, Version, DuelsNew, Duels,
                             SawAfterEnd, Updated, UpdatedAfterEnd, SawResult));
