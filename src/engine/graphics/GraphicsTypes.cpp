#include "engine/graphics/GraphicsTypes.h"

namespace engine {

void BoundingBox::Encapsulate(Vec3 point) {
    *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

void BoundingBox::Encapsulate(const BoundingBox& other) {
    *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

BoundingBox BoundingBox::Transformed(const Mat4& transform) const {
    // The absolute value of the rotation-scale part maps half sizes to world half sizes exactly.
    const Vec3 center = Vec3(transform * Vec4(Center, 1.0f));
    Vec3 extents{0.0f};
    for (int column = 0; column < 3; ++column) {
        extents += glm::abs(Vec3(transform[column])) * Extents[column];
    }
    return {center, extents};
}

Frustum Frustum::FromViewProjection(const Mat4& viewProjection) {
    // Rows of the matrix: clip = M * p, and -w <= x, y, z <= w gives the planes row3 +- rowN.
    const Mat4 transposed = glm::transpose(viewProjection);
    const Vec4 rowX = transposed[0];
    const Vec4 rowY = transposed[1];
    const Vec4 rowZ = transposed[2];
    const Vec4 rowW = transposed[3];
    Frustum frustum;
    const Vec4 planes[6] = {rowW + rowX, rowW - rowX, rowW + rowY, rowW - rowY, rowW + rowZ, rowW - rowZ};
    for (int i = 0; i < 6; ++i) {
        const float length = glm::length(Vec3(planes[i]));
        frustum.Planes[i] = length > 0.0f ? planes[i] / length : planes[i];
    }
    return frustum;
}

bool Frustum::Intersects(const BoundingBox& box) const {
    for (const Vec4& plane : Planes) {
        const Vec3 normal{plane};
        const float reach = glm::dot(glm::abs(normal), box.Extents);
        if (glm::dot(normal, box.Center) + plane.w + reach < 0.0f) return false;
    }
    return true;
}

bool Frustum::Intersects(const BoundingSphere& sphere) const {
    for (const Vec4& plane : Planes) {
        if (glm::dot(Vec3(plane), sphere.Center) + plane.w + sphere.Radius < 0.0f) return false;
    }
    return true;
}

} // namespace engine
