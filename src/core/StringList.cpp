/*
 * Registers the list classes and their stored fields for reflection.
 */
#include "core/StringList.h"

#include "engine/reflect/Reflect.h"

RECORD(StringList, FIELDS(list));
RECORD(StringIntList::StringInt, FIELDS(str, num));
RECORD(StringIntList, FIELDS(list));
