#include "model/UserAdditionalData.h"

#include "engine/reflect/Reflect.h"

RECORD(UserAdditionalData, FIELDS(skin, smoke, emoji, parts));
