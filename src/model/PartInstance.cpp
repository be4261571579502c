/*
 * Lists the part fields for reflection: ids and placement, no pointers.
 */
#include "model/PartInstance.h"

#include "engine/reflect/Reflect.h"

RECORD(PartInstance, FIELDS(DefID, ModIDs, Car, Slot));
