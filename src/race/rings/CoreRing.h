#pragma once

#include "engine/scene/Component.h"

#include <cstdint>

/// A collectible lying on the track: the player's car picks it up by driving through it.
class CoreRing : public engine::Component {
public:
    /// What a collectible is worth. The ring kind exists but no race lays it out.
    enum class Type : int32_t { RING = 0, CASH = 1, GEM = 2, SPINTOKEN = 3 };
};
