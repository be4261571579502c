/*
 * Registers the component for reflection, naming no fields or handlers of its own.
 */
#include "shop/AuctionAnimation.h"

#include "engine/reflect/Reflect.h"

COMPONENT(AuctionAnimation, BASE(ui::MPBehaviour<>));
