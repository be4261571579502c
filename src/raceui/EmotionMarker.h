#pragma once

#include "ui/MPBehaviour.h"

/// A marker that floats over one car in a race: its driver's emoji reactions, the style points of a running combo
/// and, over the player's car, the "you" arrow.
class EmotionMarker : public ui::MPBehaviour<> {
public:
    /// Written by the HUD each frame: how strongly the "you" arrow shows (above 1 when the opponent is very near).
    float YouMarkerAlpha = 0;
};
