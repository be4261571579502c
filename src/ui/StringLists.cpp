/*
 * Registers the list and pair records with reflection under their field names.
 */
#include "ui/StringLists.h"

#include "engine/reflect/Reflect.h"

namespace ui {

RECORD(StringList, FIELDS(list));
RECORD(StringIntList::StringInt, FIELDS(str, num));
RECORD(StringIntList, FIELDS(list));
RECORD(StringPair, FIELDS(key, value));

} // namespace ui
