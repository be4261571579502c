#include "net/GameNetwork.h"

#include "engine/reflect/Reflect.h"

COMPONENT(GameNetwork, BASE(ui::MPBehaviour<>));
