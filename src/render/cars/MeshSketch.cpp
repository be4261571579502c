/*
 * Collects flat-shaded, vertex-coloured triangles and joins several such collections into one
 * mesh. The larger shapes break down into triangles that all pass through one routine, which drops
 * slivers, settles the winding and appends to three parallel arrays of positions, normals and
 * colours. Those arrays must stay equally long, since a vertex is one index into all three.
 * Joining copies them and leaves the sketches unchanged.
 */
#include "render/cars/MeshSketch.h"

#include <cmath>
#include <numbers>

using engine::Color;
using engine::Vec3;

namespace {

/// Faces smaller than this (square metres, doubled) are slivers of a collapsed section and are left out.
constexpr float SmallestDoubledArea = 1e-6f;

} // namespace

// `outward` only picks the side the face shows, so it needs neither unit length nor exact
// direction. With a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0); an upward
// `outward` swaps b and c and the normal becomes (0,1,0).
void MeshSketch::Triangle(Vec3 a, Vec3 b, Vec3 c, Color colour, Vec3 outward) {
    Vec3 normal = glm::cross(b - a, c - a);
    const float doubledArea = glm::length(normal);
    // Leaving here also keeps the division below from a zero length.
    if (doubledArea < SmallestDoubledArea) return;
    // The engine's front faces are wound clockwise seen from outside, which makes this cross product point out.
    if (glm::dot(normal, outward) < 0.0f) {
        std::swap(b, c);
        normal = -normal;
    }
    normal /= doubledArea;
    const engine::Color32 packed(colour);
    // Corners are never shared between triangles, as each carries its own face's normal; sharing
    // them would lose the hard edges.
    for (const Vec3& corner : {a, b, c}) {
        positions.push_back(corner);
        normals.push_back(normal);
        colours.push_back(packed);
    }
}

// Corners must follow the outline in either direction; the quad is split along a–c.
void MeshSketch::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color colour, Vec3 outward) {
    Triangle(a, b, c, colour, outward);
    Triangle(a, c, d, colour, outward);
}

// A fan from the first corner, so the outline should be convex. Fewer than three corners add
// nothing.
void MeshSketch::Polygon(std::span<const Vec3> corners, Color colour, Vec3 outward) {
    for (size_t i = 2; i < corners.size(); ++i)
        Triangle(corners[0], corners[i - 1], corners[i], colour, outward);
}

// `half` holds half the box's sizes, and `pitch` is in degrees about x: a positive one raises the
// +z end.
void MeshSketch::Box(Vec3 centre, Vec3 half, Color colour, float pitch) {
    const float radians = glm::radians(pitch);
    const Vec3 right{1.0f, 0.0f, 0.0f};
    const Vec3 up{0.0f, std::cos(radians), -std::sin(radians)};
    const Vec3 forward{0.0f, std::sin(radians), std::cos(radians)};
    const Vec3 x = right * half.x;
    const Vec3 y = up * half.y;
    const Vec3 z = forward * half.z;
    auto corner = [&](float sx, float sy, float sz) { return centre + x * sx + y * sy + z * sz; };
    Quad(corner(-1, 1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(-1, 1, 1), colour, up);
    Quad(corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1), colour, -up);
    Quad(corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1), colour, right);
    Quad(corner(-1, -1, -1), corner(-1, 1, -1), corner(-1, 1, 1), corner(-1, -1, 1), colour, -right);
    Quad(corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1), colour, forward);
    Quad(corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1), colour, -forward);
}

// `axis` must have unit length, because it scales `halfLength` and the ring's second direction.
void MeshSketch::Cylinder(Vec3 centre, Vec3 axis, float radius, float halfLength, int sides, Color side, Color cap) {
    // A reference parallel to the axis would give a zero cross product, so a near-vertical axis
    // takes x instead.
    const Vec3 reference = std::abs(axis.y) < 0.9f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 across = glm::normalize(glm::cross(axis, reference));
    const Vec3 around = glm::cross(axis, across);
    std::vector<Vec3> front;
    std::vector<Vec3> back;
    for (int i = 0; i < sides; ++i) {
        const float angle = 2.0f * std::numbers::pi_v<float> * float(i) / float(sides);
        const Vec3 radial = (across * std::cos(angle) + around * std::sin(angle)) * radius;
        front.push_back(centre + axis * halfLength + radial);
        back.push_back(centre - axis * halfLength + radial);
    }
    for (int i = 0; i < sides; ++i) {
        const int next = (i + 1) % sides;
        const Vec3 outward = (front[size_t(i)] + front[size_t(next)]) * 0.5f - (centre + axis * halfLength);
        Quad(front[size_t(i)], front[size_t(next)], back[size_t(next)], back[size_t(i)], side, outward);
    }
    Polygon(front, cap, axis);
    Polygon(back, cap, -axis);
}

// Each part becomes the submesh of its position in the list, even when empty, so later parts keep
// their numbers.
std::shared_ptr<engine::Mesh> MeshSketch::Join(const std::string& name,
                                               std::initializer_list<const MeshSketch*> parts) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->Name = name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<engine::Color32> colours;
    std::vector<std::vector<uint32_t>> subMeshes;
    for (const MeshSketch* part : parts) {
        std::vector<uint32_t>& indices = subMeshes.emplace_back();
        // Runs before the part's vertices are appended, while `positions.size()` is still its
        // offset: after a part of 6 vertices, the next starts at index 6.
        for (size_t i = 0; i < part->positions.size(); ++i)
            indices.push_back(uint32_t(positions.size() + i));
        positions.insert(positions.end(), part->positions.begin(), part->positions.end());
        normals.insert(normals.end(), part->normals.begin(), part->normals.end());
        colours.insert(colours.end(), part->colours.begin(), part->colours.end());
    }
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(std::move(colours));
    mesh->SetSubMeshCount(int(subMeshes.size()));
    for (size_t i = 0; i < subMeshes.size(); ++i)
        mesh->SetIndices(std::move(subMeshes[i]), int(i));
    mesh->RecalculateBounds();
    return mesh;
}
