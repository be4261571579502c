/*
 * Describes the fields of a running auction and of a previous buyer for reflection.
 */
#include "model/AuctionState.h"

#include "engine/reflect/Reflect.h"
#include "model/UserAdditionalData.h"

RECORD(AuctionState, FIELDS(id, rewardID, startTime, cooldown, votesLeft, votesRight, nextRewards));
RECORD(AuctionPrevBuyer, FIELDS(buyTime, rewardID, lastName, lastPlate, uad));
