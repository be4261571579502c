/*
 * Describes the kind and end of a timed effect to reflection.
 */
#include "model/SpecialEffect.h"

#include "engine/reflect/Reflect.h"

RECORD(SpecialEffect, FIELDS(type, end));
