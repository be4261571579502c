/*
 * Registers the component's three image references for layouts, each one optional.
 */
#include "garage/ChestChoiceItem.h"

#include "engine/canvas/Image.h"
#include "engine/reflect/Reflect.h"

COMPONENT(ChestChoiceItem, FIELDS(OPTIONAL(Icon), OPTIONAL(Glow), OPTIONAL(ChoiceGlow)));
