#include "render/light/LightProbeLight.h"

#include "engine/reflect/Reflect.h"

COMPONENT(LightProbeLight, FIELDS(Color, Intensity));
