#include "model/GemSale.h"

#include "engine/reflect/Reflect.h"

RECORD(GemSale, FIELDS(ratio, start, end));
