/*
 * Makes the marker known to reflection; no field is listed.
 */
#include "render/mesh/ViewSkeleton.h"

#include "engine/reflect/Reflect.h"

COMPONENT(ViewSkeleton);
