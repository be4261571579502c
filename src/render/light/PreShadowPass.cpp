/*
 * Registers a component that has no reflected fields and whose hooks are empty.
 */
#include "render/light/PreShadowPass.h"

#include "engine/reflect/Reflect.h"

COMPONENT(PreShadowPass);
