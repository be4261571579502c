/*
 * Lists the fields of a car's cosmetic choice for reflection.
 */
#include "model/CarSkinAsignment.h"

#include "engine/reflect/Reflect.h"

RECORD(CarSkinAsignment, FIELDS(car, skin, emoji, smoke));
