/*
 * Describes the shop's free chest record to the engine's reflection.
 */
#include "model/ShopFreePack.h"

#include "engine/reflect/Reflect.h"

RECORD(ShopFreePack, FIELDS(type, nextFree));
