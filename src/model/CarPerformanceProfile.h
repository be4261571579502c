#pragma once

#include <string>

/// The performance a car's tuning at one end of its levels was made for: how strongly it pulls and how fast it
/// runs, as multiples of its class's tuning. Design data of the tuning assets ("settings/cars/performance/Tier2_Max");
/// no rule of the game reads it while playing.
class CarPerformanceProfile {
public:
    std::string Name; ///< Not stored: the asset name.
    float Acceleration = 1;
    float MaxSpeed = 1;
};
