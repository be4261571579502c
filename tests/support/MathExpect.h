#pragma once

#include "engine/math/Vector.h"

#include <gtest/gtest.h>

namespace testsupport {

/// Each component of `actual` within `tolerance` of `expected`.
inline void ExpectNear(engine::Vec3 actual, engine::Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace testsupport
