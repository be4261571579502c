/*
 * Builds flat-shaded meshes by appending faces whose vertices are not shared, so each face keeps
 * its own normal. Box, Plane and Quad go through AddFace, which derives the winding from the
 * normal; Sphere computes ring points and adds single triangles instead. The index list grows
 * beside the mesh and is handed over at the end by Finish, which also computes the bounds.
 */
#include "engine/graphics/Primitives.h"

#include <cmath>
#include <numbers>

namespace engine::Primitives {

namespace {

/// Appends one face with outward normal `normal`, wound clockwise seen from outside.
void AddFace(Mesh& mesh, std::vector<uint32_t>& indices, Vec3 center, Vec3 normal, Vec3 across, Vec2 half,
             Color32 colour) {
    // Deriving up from across and normal keeps the corner order clockwise from outside whichever
    // across direction is passed. For normal -z and across +x it gives +y. The two directions must
    // be perpendicular unit vectors, or the face is skewed or scaled.
    const Vec3 up = glm::cross(across, normal);
    const Vec3 u = across * half.x;
    const Vec3 v = up * half.y;
    auto& positions = mesh.EditPositions();
    // Taken before the corners are pushed, so the face's indices start at its own first vertex:
    // the second face of a box starts at 4.
    const auto first = uint32_t(positions.size());
    const Vec3 corners[4] = {center - u - v, center - u + v, center + u + v, center + u - v};
    const Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int corner = 0; corner < 4; ++corner) {
        positions.push_back(corners[corner]);
        mesh.EditNormals().push_back(normal);
        mesh.EditColors().push_back(colour);
        mesh.EditUv0().push_back(uvs[corner]);
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    for (uint32_t offset : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(first + offset);
}

// The shapes fill their positions through EditPositions, which leaves the bounds alone, so they
// must be recomputed here once the last vertex is in.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, std::vector<uint32_t> indices, const char* name) {
    mesh->Name = name;
    mesh->SetIndices(std::move(indices));
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace

std::shared_ptr<Mesh> Box(Vec3 size, Color32 colour) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<uint32_t> indices;
    // AddFace measures from the centre outwards, so a box of size 2 has its faces 1 away from the
    // origin.
    const Vec3 half = size * 0.5f;
    AddFace(*mesh, indices, {0, half.y, 0}, Axis::Up, Axis::Right, {half.x, half.z}, colour);
    AddFace(*mesh, indices, {0, -half.y, 0}, -Axis::Up, Axis::Right, {half.x, half.z}, colour);
    // Across is +z here, so the half extents go in as depth, then height.
    AddFace(*mesh, indices, {half.x, 0, 0}, Axis::Right, Axis::Forward, {half.z, half.y}, colour);
    AddFace(*mesh, indices, {-half.x, 0, 0}, -Axis::Right, Axis::Forward, {half.z, half.y}, colour);
    AddFace(*mesh, indices, {0, 0, half.z}, Axis::Forward, Axis::Right, {half.x, half.y}, colour);
    AddFace(*mesh, indices, {0, 0, -half.z}, -Axis::Forward, Axis::Right, {half.x, half.y}, colour);
    return Finish(mesh, std::move(indices), "Box");
}

std::shared_ptr<Mesh> Plane(float size, int cells, Color32 colour) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<uint32_t> indices;
    // At least one cell, which also keeps the division below away from zero.
    cells = std::max(cells, 1);
    const float cell = size / float(cells);
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            // Half a cell in from the edge: size 10 with 10 cells puts the first centre at -4.5
            // and the last at 4.5. Each cell gets the full 0 to 1 texture range, so a texture
            // repeats per cell.
            const Vec3 center{-size * 0.5f + (float(column) + 0.5f) * cell, 0.0f,
                              -size * 0.5f + (float(row) + 0.5f) * cell};
            AddFace(*mesh, indices, center, Axis::Up, Axis::Right, Vec2(cell * 0.5f), colour);
        }
    }
    return Finish(mesh, std::move(indices), "Plane");
}

std::shared_ptr<Mesh> Quad(Vec2 size, Color32 colour) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<uint32_t> indices;
    AddFace(*mesh, indices, Vec3(0.0f), -Axis::Forward, Axis::Right, size * 0.5f, colour);
    return Finish(mesh, std::move(indices), "Quad");
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, Color32 colour) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<uint32_t> indices;
    // Fewer than 4 segments or 2 rings would not enclose a volume. An odd count rounds the rings
    // down: 7 segments give 3 rings.
    segments = std::max(segments, 4);
    const int rings = std::max(segments / 2, 2);
    // Ring 0 is the top pole and ring `rings` the bottom one; segment 0 lies towards +z.
    auto point = [&](int ring, int segment) {
        const float polar = std::numbers::pi_v<float> * float(ring) / float(rings);
        const float around = 2.0f * std::numbers::pi_v<float> * float(segment) / float(segments);
        return radius * Vec3(std::sin(polar) * std::sin(around), std::cos(polar), std::sin(polar) * std::cos(around));
    };
    auto& positions = mesh->EditPositions();
    auto addTriangle = [&](Vec3 a, Vec3 b, Vec3 c) {
        // With clockwise corners in this left-handed space the cross product points outwards;
        // swapping two corners would turn the normal inwards.
        const Vec3 normal = Normalized(glm::cross(b - a, c - a));
        const auto first = uint32_t(positions.size());
        for (const Vec3& corner : {a, b, c}) {
            positions.push_back(corner);
            mesh->EditNormals().push_back(normal);
            mesh->EditColors().push_back(colour);
        }
        for (uint32_t offset : {0u, 1u, 2u})
            indices.push_back(first + offset);
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            // Segments advance from +z towards +x, which seen from outside is leftwards: so "here, below, next"
            // runs clockwise.
            const Vec3 here = point(ring, segment);
            const Vec3 next = point(ring, segment + 1);
            const Vec3 below = point(ring + 1, segment);
            const Vec3 belowNext = point(ring + 1, segment + 1);
            // At the top pole here and next coincide, and at the bottom one below and belowNext
            // do, so the triangle that would have no area is left out. The default 12 segments and
            // 6 rings give 120 triangles.
            if (ring > 0) addTriangle(here, below, next);
            if (ring < rings - 1) addTriangle(next, below, belowNext);
        }
    }
    return Finish(mesh, std::move(indices), "Sphere");
}

} // namespace engine::Primitives
