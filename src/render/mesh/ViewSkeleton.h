#pragma once

#include "engine/scene/Component.h"

/// A designer's marker on the root of a posed figure, to find it again in the scene; it does nothing in the game.
class ViewSkeleton : public engine::Component {};
