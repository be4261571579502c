// The finish line's models, reachable by name from the finish line's template: "finish/Line" (the chequered band
// painted across the road), "finish/Pillars" (the gate's two posts), "finish/Banner" (the amber board between them,
// centred on its own origin so that its animation swells it in place) and "finish/Flags" (the pennants a win
// raises along the board). Flat-shaded with vertex colours; the gate stands clear of a four-lane road.
#include "engine/graphics/FlatMeshBuilder.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshMakers.h"
#include "engine/math/Vector.h"

#include <string_view>

namespace {

using engine::Color32;
using engine::FlatMeshBuilder;
using engine::Vec3;

constexpr Color32 Chalk{244, 246, 255, 255};
constexpr Color32 Ink{20, 22, 43, 255};
constexpr Color32 Steel{44, 49, 102, 255};
constexpr Color32 Amber{255, 184, 31, 255};
constexpr Color32 DarkAmber{214, 140, 20, 255};
constexpr Color32 Coral{255, 90, 95, 255};
constexpr Color32 Green{61, 220, 132, 255};
constexpr Color32 Cyan{47, 212, 255, 255};

/// The band covers the drivable road (20 m); the posts stand past the outer lanes of a traffic road (36 m).
constexpr float BandHalfWidth = 10;
constexpr float Square = 1;
constexpr float PaintHeight = 0.04f;
constexpr float PostX = 17;
constexpr float PostHalf = 0.4f;
constexpr float PostHeight = 8.6f;
/// The banner's object stands 8 m up; its board is measured from there.
constexpr float BoardHalfWidth = PostX + PostHalf;
constexpr float BoardHalfHeight = 0.9f;
constexpr float BoardHalfDepth = 0.2f;
constexpr float BoardHeight = 8;

std::shared_ptr<engine::Mesh> Line(std::string_view name) {
    FlatMeshBuilder mesh;
    const Vec3 below{0, -1, 0};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < int(2 * BandHalfWidth / Square); ++column) {
            const float x = -BandHalfWidth + float(column) * Square;
            const float z = -Square + float(row) * Square;
            mesh.Quad(Vec3(x, PaintHeight, z), Vec3(x + Square, PaintHeight, z),
                      Vec3(x + Square, PaintHeight, z + Square), Vec3(x, PaintHeight, z + Square),
                      (row + column) % 2 ? Ink : Chalk, below);
        }
    return mesh.Finish(name);
}

std::shared_ptr<engine::Mesh> Pillars(std::string_view name) {
    FlatMeshBuilder mesh;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * PostX;
        mesh.Box({x - PostHalf, 0, -PostHalf}, {x + PostHalf, PostHeight, PostHalf}, Steel);
        // A broader foot, so the post reads as standing on the ground from the high camera.
        mesh.Box({x - 2 * PostHalf, 0, -2 * PostHalf}, {x + 2 * PostHalf, 0.5f, 2 * PostHalf}, Ink);
    }
    return mesh.Finish(name);
}

std::shared_ptr<engine::Mesh> Banner(std::string_view name) {
    FlatMeshBuilder mesh;
    mesh.Box({-BoardHalfWidth, -BoardHalfHeight, -BoardHalfDepth}, {BoardHalfWidth, BoardHalfHeight, BoardHalfDepth},
             Amber);
    // A darker lip along the bottom and a chequered strip on both faces, a hair in front of the board.
    mesh.Box({-BoardHalfWidth, -BoardHalfHeight - 0.15f, -BoardHalfDepth - 0.02f},
             {BoardHalfWidth, -BoardHalfHeight, BoardHalfDepth + 0.02f}, DarkAmber);
    constexpr float Cell = 1.0f;
    const int columns = int(2 * (BoardHalfWidth - 1) / Cell);
    for (float face : {-1.0f, 1.0f}) {
        const float z = face * (BoardHalfDepth + 0.01f);
        const Vec3 inside{0, 0, 0};
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < columns; ++column) {
                const float x = -BoardHalfWidth + 1 + float(column) * Cell;
                const float y = -Cell * 0.8f + float(row) * Cell * 0.8f;
                mesh.Quad(Vec3(x, y, z), Vec3(x + Cell, y, z), Vec3(x + Cell, y + Cell * 0.8f, z),
                          Vec3(x, y + Cell * 0.8f, z), (row + column) % 2 ? Ink : Chalk, inside);
            }
    }
    return mesh.Finish(name);
}

std::shared_ptr<engine::Mesh> Flags(std::string_view name) {
    FlatMeshBuilder mesh;
    constexpr int Count = 9;
    constexpr Color32 colours[] = {Coral, Green, Cyan};
    const float top = BoardHeight + BoardHalfHeight;
    for (int flag = 0; flag < Count; ++flag) {
        const float x = -BoardHalfWidth + 2 + float(flag) * (2 * BoardHalfWidth - 4) / float(Count - 1);
        const Vec3 a{x - 0.7f, top, 0};
        const Vec3 b{x + 0.7f, top, 0};
        const Vec3 tip{x, top + 1.6f, 0};
        // Both sides, so the pennant shows from ahead and from behind.
        mesh.Triangle(a, b, tip, colours[flag % 3], Vec3(x, top + 0.5f, -1));
        mesh.Triangle(a, b, tip, colours[flag % 3], Vec3(x, top + 0.5f, 1));
    }
    return mesh.Finish(name);
}

std::shared_ptr<engine::Mesh> MakeFinishMesh(engine::Assets&, std::string_view name) {
    if (name == "finish/Line") return Line(name);
    if (name == "finish/Pillars") return Pillars(name);
    if (name == "finish/Banner") return Banner(name);
    if (name == "finish/Flags") return Flags(name);
    return nullptr;
}

const bool registered = [] {
    engine::RegisterMeshMaker("finish", MakeFinishMesh);
    return true;
}();

} // namespace
