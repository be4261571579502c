#include "raceui/CoreCarSelectionUI.h"

#include "engine/reflect/Reflect.h"
#include "race/ZoneRace.h"

COMPONENT(CoreCarSelectionUI, BASE(ui::MPBehaviour<>), FIELDS(Ready, OPTIONAL(zoneRace)));
