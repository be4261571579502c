/*
 * Describes a vote's two fields, auction and side, for reflection.
 */
#include "model/AuctionVote.h"

#include "engine/reflect/Reflect.h"

RECORD(AuctionVote, FIELDS(id, left));
