/*
 * Lists the wheel segment's tier and reward fields for reflection.
 */
#include "model/LuckyWheelState.h"

#include "engine/reflect/Reflect.h"

RECORD(LuckyWheelState, FIELDS(Tier, Reward));
