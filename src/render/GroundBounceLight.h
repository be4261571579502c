#pragma once

#include "engine/math/Color.h"

#include <array>

/// The light that the ground throws back up onto cars, one colour per track section that lighting alternatives
/// write as they switch. The hub clears it once at start-up so that no colour of an earlier run lingers.
class GroundBounceLight {
public:
    static constexpr int SectionCount = 8;
    static std::array<engine::Color, SectionCount> Colors;

    /// Resets every section's colour to black.
    static void CleanUp();
};
