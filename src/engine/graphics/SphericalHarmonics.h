#pragma once

#include "engine/graphics/GraphicsTypes.h"

#include <array>

namespace engine {

/// Light arriving from all directions as nine coefficients a colour channel (third order): the scene's ambient
/// light. Evaluate gives the light a surface facing a direction receives, on the scale of a directional light
/// (a surface facing a directional light of colour c receives about c).
class SphericalHarmonics {
public:
    static constexpr int CoefficientCount = 9;

    /// The same light from every direction.
    void AddAmbient(Vec3 colour);
    /// A directional light; `towardLight` points from the surface to the light (need not be unit length).
    void AddDirectionalLight(Vec3 towardLight, Vec3 colour);
    void Clear() { coefficients.fill(Vec3(0.0f)); }
    /// What a surface whose normal is `normal` receives (may be slightly negative far from strong lights).
    Vec3 Evaluate(Vec3 normal) const;

    /// In the order the basis below names them: 1, y, z, x, xy, yz, 3z^2 - 1, xz, x^2 - y^2 (each scaled).
    const std::array<Vec3, CoefficientCount>& Coefficients() const { return coefficients; }
    std::array<Vec3, CoefficientCount>& Coefficients() { return coefficients; }

    SphericalHarmonics& operator+=(const SphericalHarmonics& other);
    SphericalHarmonics& operator*=(float factor);
    bool operator==(const SphericalHarmonics&) const = default;

private:
    std::array<Vec3, CoefficientCount> coefficients{};
};

} // namespace engine
