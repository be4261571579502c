/*
 * Registers the fields that are stored for a daily shop purchase.
 */
#include "model/CardPurchase.h"

#include "engine/reflect/Reflect.h"

RECORD(CardPurchase, FIELDS(slot, date, countBought));
