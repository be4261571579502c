#pragma once

#include "engine/math/Vector.h"

namespace engine {

/// A half-line from Origin along Direction, which the constructor normalises.
struct Ray {
    Vec3 Origin{0.0f};
    Vec3 Direction = Axis::Forward;

    Ray() = default;
    Ray(Vec3 origin, Vec3 direction) : Origin(origin), Direction(Normalized(direction)) {}
};

} // namespace engine
