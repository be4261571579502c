/*
 * Registers the tutorial race's settings as a component with its fields; it has no behaviour.
 */
#include "raceui/TutorialSettings.h"

#include "engine/reflect/Reflect.h"
#include "render/SkyboxSetter.h"

COMPONENT(TutorialSettings,
          FIELDS(PlayerCar, PlayerCarLevel, PlayerUAD, OpponentCar, OpponentCarLevel, OpponentUAD, OPTIONAL(Lighting)));
