#include "engine/graphics/SphericalHarmonics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

/// Third-order irradiance from a unit directional light at angle theta to the normal, written with Legendre
/// polynomials: sum over bands of A_l (2l + 1) / (4 pi) P_l(cos theta), A = (pi, 2 pi / 3, pi / 4).
float ExpectedIrradiance(float cosine) {
    return 0.25f + 0.5f * cosine + 0.3125f * (3.0f * cosine * cosine - 1.0f) * 0.5f;
}

TEST(SphericalHarmonics, DirectionalLightFollowsTheClampedCosine) {
    struct Case {
        Vec3 towardLight;
        Vec3 normal;
    };
    const Case cases[] = {
        {{0, 1, 0}, {0, 1, 0}},  // facing: about 1.06
        {{0, 1, 0}, {0, -1, 0}}, // facing away: 0.0625 of ringing
        {{0, 1, 0}, {1, 0, 0}},  // edge-on: 0.09375
        {{1, 1, 0}, {0, 1, 0}},  // 45 degrees
        {{0.3f, -0.2f, 0.9f}, {-0.5f, 0.4f, 0.7f}},
    };
    for (const Case& c : cases) {
        SphericalHarmonics sh;
        sh.AddDirectionalLight(c.towardLight, {1.0f, 0.5f, 2.0f});
        const float cosine = glm::dot(glm::normalize(c.towardLight), glm::normalize(c.normal));
        const Vec3 got = sh.Evaluate(c.normal);
        const float expected = ExpectedIrradiance(cosine);
        EXPECT_NEAR(got.r, expected, 1e-4f);
        EXPECT_NEAR(got.g, expected * 0.5f, 1e-4f);
        EXPECT_NEAR(got.b, expected * 2.0f, 1e-4f);
    }
}

TEST(SphericalHarmonics, AmbientIsTheSameEverywhereAndAdds) {
    SphericalHarmonics sh;
    sh.AddAmbient({0.2f, 0.3f, 0.4f});
    SphericalHarmonics sun;
    sun.AddDirectionalLight({0, 1, 0}, Vec3(1.0f));
    sh += sun;
    for (Vec3 normal : {Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1)}) {
        const Vec3 got = sh.Evaluate(normal);
        const float light = ExpectedIrradiance(normal.y);
        EXPECT_NEAR(got.r, 0.2f + light, 1e-4f);
        EXPECT_NEAR(got.b, 0.4f + light, 1e-4f);
    }
}

} // namespace
} // namespace engine
