/*
 * Sums lights into nine coefficients and turns them back into the light a surface receives.
 * Directional lights are weighted by BandFactor as they are added, so Evaluate is a plain weighted
 * sum. Everything is linear, so adding or scaling coefficient sets adds or scales the evaluated
 * light.
 */
#include "engine/graphics/SphericalHarmonics.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

/// The real basis functions at a unit direction. The shaders evaluate the same nine (Common.glsl).
std::array<float, SphericalHarmonics::CoefficientCount> Basis(Vec3 n) {
    // One constant, three linear and five quadratic terms; BandFactor follows this order.
    return {
        0.282095f,
        0.488603f * n.y,
        0.488603f * n.z,
        0.488603f * n.x,
        1.092548f * n.x * n.y,
        1.092548f * n.y * n.z,
        0.315392f * (3.0f * n.z * n.z - 1.0f),
        1.092548f * n.x * n.z,
        0.546274f * (n.x * n.x - n.y * n.y),
    };
}

/// Convolution of radiance with the clamped cosine, per band: pi, 2 pi / 3, pi / 4.
constexpr float BandFactor[SphericalHarmonics::CoefficientCount] = {
    std::numbers::pi_v<float>,
    2.0f * std::numbers::pi_v<float> / 3.0f,
    2.0f * std::numbers::pi_v<float> / 3.0f,
    2.0f * std::numbers::pi_v<float> / 3.0f,
    std::numbers::pi_v<float> / 4.0f,
    std::numbers::pi_v<float> / 4.0f,
    std::numbers::pi_v<float> / 4.0f,
    std::numbers::pi_v<float> / 4.0f,
    std::numbers::pi_v<float> / 4.0f,
};

} // namespace

// A colour of 0.5 adds about 1.77, which Evaluate multiplies by 0.282095 to give 0.5 for every
// normal.
void SphericalHarmonics::AddAmbient(Vec3 colour) {
    // Only the constant band: Evaluate gives colour * basis0 * coefficient0.
    coefficients[0] += colour / 0.282095f;
}

void SphericalHarmonics::AddDirectionalLight(Vec3 towardLight, Vec3 colour) {
    const float length = glm::length(towardLight);
    // A zero vector has no direction and would divide by zero, so it adds nothing.
    if (length <= 0.0f) return;
    const auto basis = Basis(towardLight / length);
    // For a light of colour 1, a surface facing it gets 0.25 + 0.5 + 0.3125, about 1.06; one
    // facing away gets 0.25 - 0.5 + 0.3125, about 0.06.
    for (int i = 0; i < CoefficientCount; ++i)
        coefficients[size_t(i)] += colour * basis[size_t(i)] * BandFactor[i];
}

Vec3 SphericalHarmonics::Evaluate(Vec3 normal) const {
    const float length = glm::length(normal);
    // A zero normal is treated as pointing up along y.
    const auto basis = Basis(length > 0.0f ? normal / length : Vec3(0.0f, 1.0f, 0.0f));
    Vec3 sum{0.0f};
    for (int i = 0; i < CoefficientCount; ++i)
        sum += coefficients[size_t(i)] * basis[size_t(i)];
    return sum;
}

SphericalHarmonics& SphericalHarmonics::operator+=(const SphericalHarmonics& other) {
    for (int i = 0; i < CoefficientCount; ++i)
        coefficients[size_t(i)] += other.coefficients[size_t(i)];
    return *this;
}

SphericalHarmonics& SphericalHarmonics::operator*=(float factor) {
    for (Vec3& coefficient : coefficients)
        coefficient *= factor;
    return *this;
}

} // namespace engine
