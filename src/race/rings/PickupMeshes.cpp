// The collectibles' models, reachable by name from templates: "pickups/Coin", "pickups/Gem" and
// "pickups/SpinToken". Flat-shaded with vertex colours, a few dozen triangles each: they stand upright and spin
// about the vertical axis, so each shows its face to the high camera twice a turn.
#include "engine/graphics/FlatMeshBuilder.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshMakers.h"
#include "engine/math/Vector.h"

#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

namespace {

using engine::Color32;
using engine::Vec3;

constexpr Color32 Gold{255, 196, 48, 255};
constexpr Color32 DarkGold{214, 140, 20, 255};
constexpr Color32 PaleGold{255, 226, 120, 255};
constexpr Color32 Cyan{47, 212, 255, 255};
constexpr Color32 PaleCyan{170, 240, 255, 255};
constexpr Color32 Violet{150, 92, 255, 255};
constexpr Color32 Amber{255, 184, 31, 255};

using engine::FlatMeshBuilder;

/// The corners of one of `sides` equal slices of a circle of `radius` around `centre`, upright and facing along z.
std::pair<Vec3, Vec3> SliceEdge(const Vec3& centre, float radius, int side, int sides) {
    const float from = 2 * std::numbers::pi_v<float> * float(side) / float(sides);
    const float to = 2 * std::numbers::pi_v<float> * float(side + 1) / float(sides);
    return {centre + Vec3(std::cos(from), std::sin(from), 0) * radius,
            centre + Vec3(std::cos(to), std::sin(to), 0) * radius};
}

/// The two flat faces of a disc, `half` in front of and behind its centre, without a rim.
void Faces(FlatMeshBuilder& mesh, float radius, float half, float height, Color32 face, int sides) {
    const Vec3 centre{0, height, 0};
    const Vec3 front{0, 0, half};
    for (int side = 0; side < sides; ++side) {
        const auto [a, b] = SliceEdge(centre, radius, side, sides);
        mesh.Triangle(centre + front, a + front, b + front, face, centre);
        mesh.Triangle(centre - front, a - front, b - front, face, centre);
    }
}

/// A disc standing upright, facing along z, centred `height` above the ground; rim and faces coloured apart.
void Disc(FlatMeshBuilder& mesh, float radius, float thickness, float height, Color32 face, Color32 rim, int sides) {
    const Vec3 centre{0, height, 0};
    const Vec3 front{0, 0, thickness / 2};
    Faces(mesh, radius, thickness / 2, height, face, sides);
    for (int side = 0; side < sides; ++side) {
        const auto [a, b] = SliceEdge(centre, radius, side, sides);
        mesh.Triangle(a + front, b + front, b - front, rim, centre);
        mesh.Triangle(a + front, b - front, a - front, rim, centre);
    }
}

// A row of coins is always in view, seen from 40 m and more: twelve sides read as round there, and the raised
// centre needs only its faces (its rim stands out by 3 cm).
std::shared_ptr<engine::Mesh> Coin(std::string_view name) {
    constexpr int Sides = 12;
    FlatMeshBuilder mesh;
    Disc(mesh, 0.8f, 0.2f, 1.2f, Gold, DarkGold, Sides);
    // A raised centre in a paler gold, so the face reads as a coin and not a washer even in shade.
    Faces(mesh, 0.55f, 0.13f, 1.2f, PaleGold, Sides);
    return mesh.Finish(name);
}

/// An eight-sided cut gem: a crown over a deeper pavilion.
std::shared_ptr<engine::Mesh> Gem(std::string_view name) {
    FlatMeshBuilder mesh;
    constexpr int Facets = 8;
    const Vec3 centre{0, 1.2f, 0};
    const Vec3 top = centre + Vec3(0, 0.45f, 0);
    const Vec3 bottom = centre - Vec3(0, 0.75f, 0);
    for (int facet = 0; facet < Facets; ++facet) {
        const float from = 2 * std::numbers::pi_v<float> * float(facet) / float(Facets);
        const float to = 2 * std::numbers::pi_v<float> * float(facet + 1) / float(Facets);
        const Vec3 a = centre + Vec3(std::cos(from), 0, std::sin(from)) * 0.6f;
        const Vec3 b = centre + Vec3(std::cos(to), 0, std::sin(to)) * 0.6f;
        mesh.Triangle(top, a, b, facet % 2 ? PaleCyan : Cyan, centre);
        mesh.Triangle(bottom, a, b, facet % 2 ? Cyan : PaleCyan, centre);
    }
    return mesh.Finish(name);
}

/// A violet token with an amber five-pointed star on each face.
std::shared_ptr<engine::Mesh> SpinToken(std::string_view name) {
    FlatMeshBuilder mesh;
    constexpr float Height = 1.2f;
    Disc(mesh, 0.85f, 0.22f, Height, Violet, Amber, 16);
    constexpr int Points = 5;
    for (float facing : {1.0f, -1.0f}) {
        const Vec3 centre{0, Height, facing * 0.12f};
        for (int point = 0; point < 2 * Points; ++point) {
            const float from = std::numbers::pi_v<float> * (0.5f + float(point) / Points);
            const float to = std::numbers::pi_v<float> * (0.5f + float(point + 1) / Points);
            const float fromRadius = point % 2 ? 0.24f : 0.6f;
            const float toRadius = point % 2 ? 0.6f : 0.24f;
            const Vec3 a = centre + Vec3(std::cos(from) * fromRadius, std::sin(from) * fromRadius, 0);
            const Vec3 b = centre + Vec3(std::cos(to) * toRadius, std::sin(to) * toRadius, 0);
            mesh.Triangle(centre, a, b, Amber, centre - Vec3(0, 0, facing));
        }
    }
    return mesh.Finish(name);
}

std::shared_ptr<engine::Mesh> MakePickupMesh(engine::Assets&, std::string_view name) {
    if (name == "pickups/Coin") return Coin(name);
    if (name == "pickups/Gem") return Gem(name);
    if (name == "pickups/SpinToken") return SpinToken(name);
    return nullptr;
}

const bool registered = [] {
    engine::RegisterMeshMaker("pickups", MakePickupMesh);
    return true;
}();

} // namespace
