#pragma once

#include "engine/scene/Component.h"

/// Ends a one-off effect: `Time` seconds after its object is switched on, every particle system on it and below it
/// stops and clears, and the object switches off. Switched on again, it counts anew.
class StopPSAfter : public engine::Component {
public:
    /// Seconds of game time.
    float Time = 1.0f;

    void OnActivate() override;

private:
    engine::Routine StopLater();
};
