/*
 * Gathers coloured triangles in three arrays and turns them into meshes for drawing or for
 * collisions. Positions and colours run in parallel, one colour per vertex, and each three indices
 * make a triangle; whatever adds geometry must keep both true. The solid shapes are put together
 * from AddTriangle and AddQuad, with side faces wound from the clockwise order that Ring gives.
 * Finished meshes can be joined by Append or cut up by SplitIntoCells, and the two conversions at
 * the end read the arrays without changing them.
 */
#include "render/zone/ZoneMesh.h"

#include "engine/graphics/Mesh.h"
#include "engine/physics/ColliderShape.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <unordered_map>

namespace {

// Turns about the vertical axis, from +z towards +x: at 90 degrees (0, 0, 1) becomes (1, 0, 0).
glm::vec3 Turned(glm::vec3 offset, float yawDegrees) {
    const float radians = glm::radians(yawDegrees);
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {offset.x * cosine + offset.z * sine, offset.y, -offset.x * sine + offset.z * cosine};
}

/// A ring of points around the y axis, clockwise seen from above.
std::vector<glm::vec3> Ring(glm::vec3 base, glm::vec2 radii, float height, float yaw, int sides) {
    std::vector<glm::vec3> ring;
    for (int i = 0; i < sides; ++i) {
        // The eighth of a turn at the start puts the corners of a four-sided ring on the
        // diagonals, so its sides line up with the axes at yaw 0.
        const float angle = glm::two_pi<float>() * float(i) / float(sides) + glm::quarter_pi<float>();
        // The radii are applied before the turn, so an oval ring turns as a whole instead of being
        // stretched along the world's axes.
        ring.push_back(base + Turned({std::sin(angle) * radii.x, height, std::cos(angle) * radii.y}, yaw));
    }
    return ring;
}

} // namespace

std::vector<std::pair<glm::ivec2, ZoneMesh>> ZoneMesh::SplitIntoCells(float cell) const {
    struct Part {
        ZoneMesh Mesh;
        /// Where each corner already copied into the part went: triangles that shared a corner (a quad's two
        /// halves) still share it, so the part holds no more vertices than the mesh it came from.
        std::unordered_map<uint32_t, uint32_t> Copied;
    };
    // An ordered map, so the parts come out sorted by column and then row, the same on each run.
    std::map<std::pair<int, int>, Part> cells;
    for (size_t corner = 0; corner + 2 < indices.size(); corner += 3) {
        const uint32_t a = indices[corner];
        const uint32_t b = indices[corner + 1];
        const uint32_t c = indices[corner + 2];
        // Triangles are placed one by one, so the halves of a quad may land in different squares;
        // each part then gets its own copy of the shared corners.
        const glm::vec3 centre = (positions[a] + positions[b] + positions[c]) / 3.0f;
        // Rounding down matters below zero: with 10 m squares, x = -3 belongs to column -1, while
        // a plain cast would give 0 and merge the squares on both sides of the axis. `cell` must
        // be above zero.
        Part& part = cells[{int(std::floor(centre.x / cell)), int(std::floor(centre.z / cell))}];
        for (uint32_t vertex : {a, b, c}) {
            // The new index is the part's vertex count before the corner is added. A corner seen
            // before keeps its first index: a quad's 0, 1, 2, 0, 2, 3 copies four vertices, not
            // six.
            const auto [copied, fresh] = part.Copied.try_emplace(vertex, uint32_t(part.Mesh.positions.size()));
            if (fresh) {
                part.Mesh.positions.push_back(positions[vertex]);
                part.Mesh.colours.push_back(colours[vertex]);
            }
            part.Mesh.indices.push_back(copied->second);
        }
    }
    std::vector<std::pair<glm::ivec2, ZoneMesh>> parts;
    parts.reserve(cells.size());
    for (auto& [key, part] : cells)
        parts.emplace_back(glm::ivec2(key.first, key.second), std::move(part.Mesh));
    return parts;
}

void ZoneMesh::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, engine::Color colour) {
    // Taken before the corners are added, as the indices count from here.
    const auto first = uint32_t(positions.size());
    const engine::Color32 bytes(colour);
    for (const glm::vec3& corner : {a, b, c}) {
        positions.push_back(corner);
        colours.push_back(bytes);
    }
    indices.insert(indices.end(), {first, first + 1, first + 2});
}

void ZoneMesh::AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, engine::Color colour) {
    const auto first = uint32_t(positions.size());
    const engine::Color32 bytes(colour);
    for (const glm::vec3& corner : {a, b, c, d}) {
        positions.push_back(corner);
        colours.push_back(bytes);
    }
    // Two triangles share the diagonal from a to c, so the corners must be given in order around
    // the rim. With 8 vertices already present the indices are 8, 9, 10 and 8, 10, 11.
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

void ZoneMesh::AddBox(glm::vec3 base, glm::vec3 size, float yaw, engine::Color colour) {
    // Ring wants the distance to the corners, not to the sides. A width of 2 gives a radius of
    // 1.414, whose corners at 45 degrees lie 1 m from the centre on each axis.
    const std::vector<glm::vec3> bottom = Ring(base, {size.x * 0.7071f, size.z * 0.7071f}, 0.0f, yaw, 4);
    const std::vector<glm::vec3> top = Ring(base, {size.x * 0.7071f, size.z * 0.7071f}, size.y, yaw, 4);
    for (int i = 0; i < 4; ++i) {
        const int next = (i + 1) % 4;
        // Seen from outside, the next corner of a clockwise ring lies to the left, so starting
        // there winds the side clockwise.
        AddQuad(bottom[size_t(next)], top[size_t(next)], top[size_t(i)], bottom[size_t(i)], colour);
    }
    AddQuad(top[0], top[1], top[2], top[3], colour);
}

void ZoneMesh::AddCone(glm::vec3 base, glm::vec3 size, float yaw, int sides, engine::Color colour) {
    // Size is the diameter through the corners, unlike in AddBox: a four-sided cone of size 2 has
    // sides of about 1.41 m. No base is added.
    const std::vector<glm::vec3> ring = Ring(base, {size.x * 0.5f, size.z * 0.5f}, 0.0f, yaw, sides);
    const glm::vec3 tip = base + glm::vec3(0.0f, size.y, 0.0f);
    for (int i = 0; i < sides; ++i)
        AddTriangle(ring[size_t((i + 1) % sides)], tip, ring[size_t(i)], colour);
}

void ZoneMesh::AddCylinder(glm::vec3 base, glm::vec3 size, float yaw, int sides, engine::Color colour) {
    const std::vector<glm::vec3> bottom = Ring(base, {size.x * 0.5f, size.z * 0.5f}, 0.0f, yaw, sides);
    const std::vector<glm::vec3> top = Ring(base, {size.x * 0.5f, size.z * 0.5f}, size.y, yaw, sides);
    for (int i = 0; i < sides; ++i) {
        const auto next = size_t((i + 1) % sides);
        AddQuad(bottom[next], top[next], top[size_t(i)], bottom[size_t(i)], colour);
    }
    // The lid is a fan from the first corner, with two triangles fewer than there are sides: four
    // for six sides. The bottom stays open.
    for (int i = 1; i + 1 < sides; ++i)
        AddTriangle(top[0], top[size_t(i)], top[size_t(i) + 1], colour);
}

void ZoneMesh::AddRock(glm::vec3 base, glm::vec3 size, float yaw, uint32_t seed, engine::Color colour) {
    // Steps this call's own copy of the seed, with unsigned wrap-around, so the same seed gives
    // the same rock. The upper 24 bits become a factor between 0.75 and 1.25.
    auto jitter = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return 0.75f + 0.5f * float(seed >> 8) / float(1u << 24);
    };
    const float half = size.y * 0.5f;
    // The bottom tip ends up a little under `base`, so the rock looks sunk into the ground: with a
    // height of 2 the centre is at 0.8 and the tip at -0.2.
    const glm::vec3 centre = base + glm::vec3(0.0f, half * 0.8f, 0.0f);
    const std::vector<glm::vec3> ring = Ring(centre, {size.x * 0.5f, size.z * 0.5f}, 0.0f, yaw, 5);
    std::vector<glm::vec3> corners;
    corners.reserve(ring.size());
    for (const glm::vec3& point : ring)
        corners.push_back(centre + (point - centre) * jitter());
    // Drawn after the five ring corners; changing the order of the draws would reshape the rock of
    // each seed.
    const glm::vec3 top = centre + glm::vec3(0.0f, half * jitter(), 0.0f);
    const glm::vec3 bottom = centre - glm::vec3(0.0f, half, 0.0f);
    for (size_t i = 0; i < corners.size(); ++i) {
        const glm::vec3 a = corners[i];
        const glm::vec3 b = corners[(i + 1) % corners.size()];
        AddTriangle(b, top, a, colour);
        AddTriangle(b, a, bottom, colour);
    }
}

void ZoneMesh::Append(const ZoneMesh& other, const glm::mat4& transform) {
    // The other mesh's indices count from its own first vertex, so they are shifted by the number
    // already here. `other` must not be this same mesh, because its arrays are read while these
    // grow. Winding is kept as it is, so a mirroring transform would turn faces inside out.
    const auto first = uint32_t(positions.size());
    for (const glm::vec3& position : other.positions)
        positions.push_back(glm::vec3(transform * glm::vec4(position, 1.0f)));
    colours.insert(colours.end(), other.colours.begin(), other.colours.end());
    for (uint32_t index : other.indices)
        indices.push_back(first + index);
}

size_t ZoneMesh::Bytes() const {
    return positions.capacity() * sizeof(glm::vec3) + colours.capacity() * sizeof(engine::Color32) +
           indices.capacity() * sizeof(uint32_t);
}

std::shared_ptr<engine::Mesh> ZoneMesh::ToMesh(const char* name) const {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->Name = name;
    mesh->SetPositions(positions);
    mesh->SetColors(colours);
    mesh->SetIndices(indices);
    return mesh;
}

std::shared_ptr<engine::CollisionMesh> ZoneMesh::ToCollisionMesh() const {
    // Faces keep corners of their own for their colours; a collider has none, so corners on the very same spot
    // become one. The triangles stay as they were, in the same order, and the collider keeps a third of the corners.
    struct Spot {
        // Compared bit by bit, so corners that differ by the slightest rounding stay apart, as do
        // 0 and -0.
        std::array<uint32_t, 3> Bits;
        bool operator==(const Spot&) const = default;
    };
    struct SpotHash {
        size_t operator()(const Spot& spot) const {
            // Unsigned overflow is harmless here; spots with equal hashes are still told apart by
            // the comparison.
            return size_t(spot.Bits[0]) * 73856093u ^ size_t(spot.Bits[1]) * 19349663u ^
                   size_t(spot.Bits[2]) * 83492791u;
        }
    };
    std::unordered_map<Spot, uint32_t, SpotHash> seen;
    seen.reserve(positions.size());
    std::vector<uint32_t> merged(positions.size());
    std::vector<glm::vec3> corners;
    corners.reserve(positions.size());
    for (size_t vertex = 0; vertex < positions.size(); ++vertex) {
        const glm::vec3 position = positions[vertex];
        const Spot spot{std::bit_cast<std::array<uint32_t, 3>>(position)};
        // The index offered is where the corner will go if its spot is new, so it is read before
        // the push. Two quads meeting along an edge go from eight corners to six.
        const auto [found, fresh] = seen.try_emplace(spot, uint32_t(corners.size()));
        if (fresh) corners.push_back(position);
        merged[vertex] = found->second;
    }
    auto mesh = std::make_shared<engine::CollisionMesh>();
    mesh->Vertices.assign(corners.begin(), corners.end());
    mesh->Indices.reserve(indices.size());
    // No triangle is dropped, even if merging leaves it with the same corner twice.
    for (uint32_t index : indices)
        mesh->Indices.push_back(merged[index]);
    return mesh;
}
