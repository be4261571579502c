/*
 * Registers the row without a score and the two scored rows, which take over its fields.
 */
#include "model/LeaderboardData.h"

#include "engine/reflect/Reflect.h"

RECORD(LeaderboardData<>, FIELDS(Id, BaseId, isMe, isEmpty, userID, name, plate, hasCar, car, level, uad));
RECORD(LeaderboardData<int32_t>, BASE(LeaderboardData<>), FIELDS(score));
RECORD(LeaderboardData<float>, BASE(LeaderboardData<>), FIELDS(score));
