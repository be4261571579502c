/*
 * Describes the records of bought and resetting deals to the engine's reflection.
 */
#include "model/SpecialDealState.h"

#include "engine/reflect/Reflect.h"

RECORD(SpecialDealState, FIELDS(processed, id));
RECORD(ResetingSpecialDeal, FIELDS(id, nextPurchase));
