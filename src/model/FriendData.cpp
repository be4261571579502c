#include "model/FriendData.h"

#include "engine/reflect/Reflect.h"

RECORD(FriendData, FIELDS(userID, name, plate, leagueScore, ActiveTime));
