#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"

/// A surface area of a track (plain road, grass, sand, ice...): how it slows the car, takes grip, colours the tyre
/// marks and tints the car's reflection.
class CoreTrackSFX : public engine::Component {
public:
    /// The colour the car's road reflection blends toward while on this surface; alpha is its strength.
    engine::Color CarReflectionColor{1.0f, 1.0f, 1.0f, 0.0f};
};
