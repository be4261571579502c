#pragma once

#include "engine/math/Scalar.h"

#include <cmath>

namespace steering {

/// Below this speed (m/s) the steering target has its full reach; from `FullReachSpeed` on again.
constexpr float StandstillSpeed = 1;
constexpr float FullReachSpeed = 30;

/// Share of a car's `maxControlAngle` by which its steering target may lead the heading at `speed` m/s: all of it at
/// a standstill and at 30 m/s (more above), a tenth at a crawl.
inline float Reach(float speed) {
    return speed < StandstillSpeed ? 1 : engine::Lerp(0.1f, 1, std::pow(speed / FullReachSpeed, 4.0f));
}

} // namespace steering
