// The 3D chests, reachable by name from templates: "chests/<EChest>/Base" and "chests/<EChest>/Lid". One rig serves
// every type: a banded box with corner caps and a lock plate, and a rounded lid whose origin is its hinge on the
// back edge, so that turning the lid's object about x opens it. Each type has its own paint, bands and trim.
// Flat-shaded with vertex colours, a few hundred triangles in all: the chest is seen close, but on every popup.
#include "engine/graphics/FlatMeshBuilder.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshMakers.h"
#include "engine/math/Vector.h"
#include "model/MetaGame.h"

#include <boost/describe/enum_from_string.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using engine::Color32;
using engine::Vec3;

/// The colours of one chest type: the wooden or painted body, its metal bands, the trim of corners and lock.
struct ChestPaint {
    Color32 Body;
    Color32 Band;
    Color32 Trim;
    Color32 Jewel;
};

constexpr Color32 Steel{176, 186, 206, 255};
constexpr Color32 DarkSteel{96, 104, 132, 255};
constexpr Color32 Gold{255, 196, 48, 255};
constexpr Color32 PaleGold{255, 226, 120, 255};
constexpr Color32 Cyan{47, 212, 255, 255};
constexpr Color32 Coral{255, 90, 95, 255};
constexpr Color32 Mint{129, 231, 208, 255};

ChestPaint PaintOf(schema::MetaGame::EChest type) {
    using C = schema::MetaGame;
    switch (type) {
    case C::Free:
    case C::Tutorial:
        return {{46, 170, 104, 255}, Steel, PaleGold, Cyan};
    case C::Collectible:
        return {{32, 132, 196, 255}, Steel, PaleGold, Cyan};
    case C::Silver:
        return {{120, 132, 160, 255}, {220, 228, 240, 255}, Steel, Cyan};
    case C::Gold:
        return {{204, 138, 28, 255}, Gold, PaleGold, Coral};
    case C::Giant:
        return {{214, 104, 40, 255}, DarkSteel, Gold, Cyan};
    case C::Magical:
        return {{112, 62, 200, 255}, Gold, PaleGold, Cyan};
    case C::SuperMagical:
        return {{200, 56, 150, 255}, Gold, PaleGold, Cyan};
    case C::Choice:
        return {{30, 150, 168, 255}, Steel, PaleGold, Gold};
    case C::Distance:
        return {{74, 82, 168, 255}, Steel, Cyan, Gold};
    case C::Streak:
        return {{210, 64, 72, 255}, DarkSteel, Gold, Gold};
    case C::Speed:
        return {{236, 186, 40, 255}, DarkSteel, {40, 44, 72, 255}, Coral};
    case C::Season:
        return {{56, 170, 150, 255}, Gold, Mint, Gold};
    case C::EpicChoice:
        return {{132, 70, 220, 255}, Steel, Gold, Gold};
    case C::PartCommon:
        return {{104, 110, 146, 255}, DarkSteel, Steel, Cyan};
    case C::PartRare:
        return {{226, 120, 48, 255}, DarkSteel, Steel, Cyan};
    }
    return {{46, 170, 104, 255}, Steel, PaleGold, Cyan};
}

// The rig's measures, in metres: the box stands on the origin, its front faces -z.
constexpr float Width = 1.6f;
constexpr float Depth = 1.1f;
constexpr float BaseHeight = 0.78f;
constexpr float LidRise = 0.42f;
constexpr int LidSegments = 6;
constexpr float BandWidth = 0.16f;
constexpr float BandInset = 0.34f;
constexpr float Bulge = 0.025f;
constexpr float CornerCap = 0.12f;

using engine::FlatMeshBuilder;

Color32 Darker(Color32 colour, float factor) {
    return {uint8_t(float(colour.R) * factor), uint8_t(float(colour.G) * factor), uint8_t(float(colour.B) * factor),
            colour.A};
}

/// A heap of gold inside the box: a low faceted mound with a few coins standing proud of it.
void Treasure(FlatMeshBuilder& mesh, float floor, float halfWidth, float halfDepth) {
    constexpr int Facets = 10;
    const Vec3 peak{0, floor + 0.36f, 0};
    const Vec3 inside{0, floor - 1.0f, 0};
    for (int facet = 0; facet < Facets; ++facet) {
        const float from = 2 * std::numbers::pi_v<float> * float(facet) / Facets;
        const float to = 2 * std::numbers::pi_v<float> * float(facet + 1) / Facets;
        const Vec3 a{std::cos(from) * halfWidth * 0.92f, floor, std::sin(from) * halfDepth * 0.92f};
        const Vec3 b{std::cos(to) * halfWidth * 0.92f, floor, std::sin(to) * halfDepth * 0.92f};
        const Vec3 ridgeA = (a + peak) * 0.5f + Vec3(0, 0.06f, 0);
        const Vec3 ridgeB = (b + peak) * 0.5f + Vec3(0, 0.06f, 0);
        mesh.Quad(a, b, ridgeB, ridgeA, facet % 2 ? Gold : Darker(Gold, 0.85f), inside);
        mesh.Triangle(ridgeA, ridgeB, peak, facet % 2 ? PaleGold : Gold, inside);
    }
    for (float x : {-0.45f, 0.1f, 0.5f}) {
        const float z = x * 0.4f;
        mesh.Box({x - 0.09f, floor + 0.2f, z - 0.02f}, {x + 0.09f, floor + 0.42f, z + 0.02f}, PaleGold);
    }
}

/// The box: body, a darker rim under the lid, two upright bands, corner caps, a lock plate with its jewel.
std::shared_ptr<engine::Mesh> Base(std::string_view name, const ChestPaint& paint) {
    FlatMeshBuilder mesh;
    const float halfWidth = Width * 0.5f;
    const float halfDepth = Depth * 0.5f;
    // Four walls around a dark inside, so that an open lid shows the treasure heaped in it.
    constexpr float Wall = 0.09f;
    mesh.Box({-halfWidth, 0, -halfDepth}, {halfWidth, BaseHeight, -halfDepth + Wall}, paint.Body);
    mesh.Box({-halfWidth, 0, halfDepth - Wall}, {halfWidth, BaseHeight, halfDepth}, paint.Body);
    mesh.Box({-halfWidth, 0, -halfDepth}, {-halfWidth + Wall, BaseHeight, halfDepth}, paint.Body);
    mesh.Box({halfWidth - Wall, 0, -halfDepth}, {halfWidth, BaseHeight, halfDepth}, paint.Body);
    mesh.Box({-halfWidth + Wall, 0, -halfDepth + Wall}, {halfWidth - Wall, BaseHeight - 0.3f, halfDepth - Wall},
             Darker(paint.Body, 0.35f));
    Treasure(mesh, BaseHeight - 0.3f, halfWidth - Wall, halfDepth - Wall);
    // The rim the lid closes on.
    const Color32 rim = Darker(paint.Body, 0.7f);
    const float rimLow = BaseHeight - 0.1f;
    mesh.Box({-halfWidth - Bulge, rimLow, -halfDepth - Bulge}, {halfWidth + Bulge, BaseHeight, -halfDepth + Wall}, rim);
    mesh.Box({-halfWidth - Bulge, rimLow, halfDepth - Wall}, {halfWidth + Bulge, BaseHeight, halfDepth + Bulge}, rim);
    mesh.Box({-halfWidth - Bulge, rimLow, -halfDepth}, {-halfWidth + Wall, BaseHeight, halfDepth}, rim);
    mesh.Box({halfWidth - Wall, rimLow, -halfDepth}, {halfWidth + Bulge, BaseHeight, halfDepth}, rim);
    // A plinth, so the chest does not look glued to the floor.
    mesh.Box({-halfWidth - Bulge, 0, -halfDepth - Bulge}, {halfWidth + Bulge, 0.08f, halfDepth + Bulge},
             Darker(paint.Body, 0.55f));
    for (float side : {-1.0f, 1.0f}) {
        const float centre = side * BandInset;
        // Straps down the front and the back, joined under the box.
        for (float end : {-1.0f, 1.0f}) {
            const float outer = end * (halfDepth + Bulge * 1.6f);
            const float inner = end * (halfDepth - Wall * 0.5f);
            mesh.Box({centre - BandWidth * 0.5f, 0.0f, std::min(outer, inner)},
                     {centre + BandWidth * 0.5f, BaseHeight, std::max(outer, inner)}, paint.Band);
        }
        for (float end : {-1.0f, 1.0f}) {
            const float x = side * (halfWidth - CornerCap * 0.5f);
            const float z = end * (halfDepth - CornerCap * 0.5f);
            mesh.Box({x - CornerCap * 0.5f - Bulge, 0.0f, z - CornerCap * 0.5f - Bulge},
                     {x + CornerCap * 0.5f + Bulge, BaseHeight, z + CornerCap * 0.5f + Bulge}, paint.Trim);
        }
    }
    // The lock plate on the front, its jewel proud of it.
    mesh.Box({-0.15f, BaseHeight - 0.36f, -halfDepth - 0.05f}, {0.15f, BaseHeight + 0.02f, -halfDepth}, paint.Trim);
    mesh.Box({-0.06f, BaseHeight - 0.24f, -halfDepth - 0.09f}, {0.06f, BaseHeight - 0.1f, -halfDepth - 0.05f},
             paint.Jewel);
    return mesh.Finish(name);
}

/// The point of the lid's arch at `step` of `LidSegments`, relative to the hinge on the back top edge.
Vec3 ArchPoint(int step, float x, float grow) {
    const float angle = std::numbers::pi_v<float> * float(step) / float(LidSegments);
    const float halfDepth = Depth * 0.5f + grow;
    // From the back (angle 0) over the top to the front (angle pi), flattened to `LidRise`.
    const float z = std::cos(angle) * halfDepth - Depth * 0.5f;
    const float y = std::sin(angle) * (LidRise + grow);
    return {x, y, z};
}

/// The arched lid, its origin on the hinge: painted shell, the two bands running over it, the latch at the front.
std::shared_ptr<engine::Mesh> Lid(std::string_view name, const ChestPaint& paint) {
    FlatMeshBuilder mesh;
    const float halfWidth = Width * 0.5f + Bulge;
    const Vec3 inside{0, LidRise * 0.3f, -Depth * 0.5f};
    auto shell = [&](float from, float to, float grow, Color32 colour) {
        for (int step = 0; step < LidSegments; ++step) {
            const Color32 shade = step % 2 ? colour : Darker(colour, 0.92f);
            mesh.Quad(ArchPoint(step, from, grow), ArchPoint(step + 1, from, grow), ArchPoint(step + 1, to, grow),
                      ArchPoint(step, to, grow), shade, inside);
        }
    };
    shell(-halfWidth, halfWidth, 0.0f, paint.Body);
    // The underside, seen once the lid stands open.
    for (int step = 0; step < LidSegments; ++step)
        mesh.Quad(ArchPoint(step, -halfWidth, -0.05f), ArchPoint(step + 1, -halfWidth, -0.05f),
                  ArchPoint(step + 1, halfWidth, -0.05f), ArchPoint(step, halfWidth, -0.05f), Darker(paint.Body, 0.45f),
                  Vec3(0, LidRise * 2.0f, -Depth * 0.5f) + Vec3(0, 4, 0));
    // The lid's two ends, fanned from the middle of the arch's foot.
    for (float x : {-halfWidth, halfWidth}) {
        const Vec3 foot{x, 0.0f, -Depth * 0.5f};
        for (int step = 0; step < LidSegments; ++step)
            mesh.Triangle(foot, ArchPoint(step, x, 0), ArchPoint(step + 1, x, 0), Darker(paint.Body, 0.8f),
                          foot - Vec3(x, 0, 0));
    }
    for (float side : {-1.0f, 1.0f}) {
        const float centre = side * BandInset;
        shell(centre - BandWidth * 0.5f, centre + BandWidth * 0.5f, Bulge * 1.6f, paint.Band);
        // The band's two ends, so it reads as a strap with thickness.
        for (float x : {centre - BandWidth * 0.5f, centre + BandWidth * 0.5f})
            for (int step = 0; step < LidSegments; ++step)
                mesh.Quad(ArchPoint(step, x, 0), ArchPoint(step + 1, x, 0), ArchPoint(step + 1, x, Bulge * 1.6f),
                          ArchPoint(step, x, Bulge * 1.6f), Darker(paint.Band, 0.8f),
                          Vec3(centre, LidRise * 0.3f, -Depth * 0.5f));
    }
    // The latch that hangs over the lock plate.
    const float front = -Depth - 0.04f;
    mesh.Box({-0.1f, -0.14f, front - 0.05f}, {0.1f, 0.08f, front + 0.02f}, paint.Trim);
    return mesh.Finish(name);
}

std::shared_ptr<engine::Mesh> MakeChestMesh(engine::Assets&, std::string_view name) {
    // "chests/<type>/<part>"
    const size_t typeStart = name.find('/');
    const size_t partStart = name.rfind('/');
    if (typeStart == std::string_view::npos || partStart <= typeStart) return nullptr;
    const std::string typeName(name.substr(typeStart + 1, partStart - typeStart - 1));
    const std::string_view part = name.substr(partStart + 1);
    schema::MetaGame::EChest type{};
    if (!boost::describe::enum_from_string(typeName.c_str(), type)) return nullptr;
    const ChestPaint paint = PaintOf(type);
    if (part == "Base") return Base(name, paint);
    if (part == "Lid") return Lid(name, paint);
    return nullptr;
}

const bool registered = [] {
    engine::RegisterMeshMaker("chests", MakeChestMesh);
    return true;
}();

} // namespace
