#include "engine/graphics/Primitives.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

/// Every triangle is a front face seen from outside (its clockwise normal points away from the centre) and its
/// vertices carry that normal, so back-face culling keeps the outside and flat lighting agrees with vertex normals.
void ExpectFacingOut(const Mesh& mesh, Vec3 inside) {
    const auto& positions = mesh.Positions();
    const auto& indices = mesh.Indices();
    ASSERT_EQ(indices.size() % 3, 0u);
    for (size_t i = 0; i < indices.size(); i += 3) {
        const Vec3 a = positions[indices[i]];
        const Vec3 b = positions[indices[i + 1]];
        const Vec3 c = positions[indices[i + 2]];
        const Vec3 facing = glm::cross(b - a, c - a);
        const Vec3 outward = (a + b + c) / 3.0f - inside;
        EXPECT_GT(glm::dot(facing, outward), 0.0f) << mesh.Name << " triangle " << i / 3;
        EXPECT_GT(glm::dot(glm::normalize(facing), mesh.Normals()[indices[i]]), 0.99f) << mesh.Name;
    }
}

TEST(Primitives, FaceOutwardsWithTheirNormals) {
    ExpectFacingOut(*Primitives::Box({1.0f, 2.0f, 3.0f}), Vec3(0.0f));
    ExpectFacingOut(*Primitives::Sphere(2.0f, 10), Vec3(0.0f));
    ExpectFacingOut(*Primitives::Plane(4.0f, 3), {0.0f, -1.0f, 0.0f});
    ExpectFacingOut(*Primitives::Quad({2.0f, 1.0f}), {0.0f, 0.0f, 1.0f}); // faces -z
    EXPECT_EQ(Primitives::Plane(4.0f, 3)->TriangleCount(), 18);
    EXPECT_EQ(Primitives::Box()->LocalBounds().Extents, Vec3(0.5f));
}

} // namespace
} // namespace engine
