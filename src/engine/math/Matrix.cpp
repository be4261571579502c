/*
 * Builds pose, view and projection matrices and applies them to points and directions.
 */
#include "engine/math/Matrix.h"

#include "engine/math/Scalar.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 matrix = glm::mat4_cast(rotation);
    // Scaling the rotation's columns equals multiplying by a scale matrix on the right, so scale
    // acts before rotation.
    matrix[0] *= scale.x;
    matrix[1] *= scale.y;
    matrix[2] *= scale.z;
    matrix[3] = Vec4(position, 1.0f);
    return matrix;
}

Vec3 TransformPoint(const Mat4& matrix, Vec3 point) {
    // The resulting w is dropped without a divide, so a perspective matrix does not give projected
    // coordinates here.
    return Vec3(matrix * Vec4(point, 1.0f));
}

Vec3 TransformDirection(const Mat4& matrix, Vec3 direction) {
    return Vec3(matrix * Vec4(direction, 0.0f));
}

Mat4 ViewMatrix(Vec3 position, Quat rotation) {
    // The conjugate equals the inverse only for a unit quaternion, so rotation must be normalised.
    const Mat4 inverseRotation = glm::mat4_cast(glm::conjugate(rotation));
    return inverseRotation * glm::translate(Mat4(1.0f), -position);
}

Mat4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    return glm::perspectiveLH_NO(fieldOfView * DegreesToRadians, aspect, nearPlane, farPlane);
}

Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    return glm::orthoLH_NO(left, right, bottom, top, nearPlane, farPlane);
}

} // namespace engine
