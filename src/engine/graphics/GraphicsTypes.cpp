#include "engine/graphics/GraphicsTypes.h"

namespace engine {

Bounds TransformBounds(const Bounds& bounds, const Mat4& transform) {
    // The absolute value of the rotation-scale part maps half sizes to world half sizes exactly.
    Bounds result;
    result.Center = TransformPoint(transform, bounds.Center);
    result.Extents = Vec3(0.0f);
    for (int column = 0; column < 3; ++column) {
        result.Extents += glm::abs(Vec3(transform[column])) * bounds.Extents[column];
    }
    return result;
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
        const Vec4 unit = length > 0.0f ? planes[i] / length : planes[i];
        frustum.Planes[i] = Plane(Vec3(unit), unit.w);
    }
    return frustum;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Plane& plane : Planes) {
        const float reach = glm::dot(glm::abs(plane.Normal), box.Extents);
        if (plane.SignedDistance(box.Center) + reach < 0.0f) return false;
    }
    return true;
}

bool Frustum::Intersects(const BoundingSphere& sphere) const {
    for (const Plane& plane : Planes) {
        if (plane.SignedDistance(sphere.Center) + sphere.Radius < 0.0f) return false;
    }
    return true;
}

} // namespace engine
