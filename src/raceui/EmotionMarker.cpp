#include "raceui/EmotionMarker.h"

#include "engine/reflect/Reflect.h"

COMPONENT(EmotionMarker, BASE(ui::MPBehaviour<>));
