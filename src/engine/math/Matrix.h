#pragma once

#include "engine/math/Rotation.h"

#include <glm/mat4x4.hpp>

namespace engine {

/// A 4x4 matrix acting on column vectors (glm's layout): point' = M * (point, 1).
using Mat4 = glm::mat4;

/// Translation * rotation * scale: scales first, then rotates, then moves.
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
Vec3 TransformPoint(const Mat4& matrix, Vec3 point);
Vec3 TransformDirection(const Mat4& matrix, Vec3 direction);

/// View matrix of a camera at position with the given rotation: the inverse of its unscaled pose, so view
/// space is the engine's own left-handed space (x right, y up, z forward along the camera's sight).
Mat4 ViewMatrix(Vec3 position, Quat rotation);

/// Projections from left-handed view space straight to GL clip space. GL's normalised device space is
/// left-handed too (x right, y up, depth increasing away from the viewer), so nothing is flipped at the GL
/// boundary: depth -1 lands on the near plane and +1 on the far plane, which glDepthRange(0, 1) maps to
/// window depth 0..1. Pictures read back from GL come bottom row first.
/// fieldOfView is the vertical angle in degrees; aspect is width / height.
Mat4 Perspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

} // namespace engine
