#pragma once

#include <glm/glm.hpp>

namespace engine {

/// The engine's vector types. Space is left-handed: x right, y up, z forward, and right = cross(up, forward).
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;

namespace Axis {
inline constexpr Vec3 Right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Forward{0.0f, 0.0f, 1.0f};
} // namespace Axis

/// Shorter than this a vector counts as zero: it normalises to zero and has no direction.
inline constexpr float ZeroLength = 1e-5f;

float Magnitude(Vec3 v);
float SqrMagnitude(Vec3 v);
float Magnitude(Vec2 v);
/// Unit vector along v, or zero when v is (nearly) zero; glm::normalize would give NaN.
Vec3 Normalized(Vec3 v);
Vec2 Normalized(Vec2 v);
/// v shortened to at most maxLength.
Vec3 ClampMagnitude(Vec3 v, float maxLength);

/// Unsigned angle in degrees, 0 to 180; 0 when either vector is zero.
float Angle(Vec3 from, Vec3 to);
float Angle(Vec2 from, Vec2 to);
/// Angle from `from` to `to` around axis, positive when it turns the way a positive rotation about axis does
/// (a positive yaw turns +z toward +x).
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
/// Signed angle in the plane, positive counter-clockwise (x toward y).
float SignedAngle(Vec2 from, Vec2 to);

/// Component of v along onNormal; zero when onNormal is zero.
Vec3 Project(Vec3 v, Vec3 onNormal);
/// v with its component along planeNormal removed.
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
Vec3 Reflect(Vec3 direction, Vec3 normal);

/// Blends with the factor clamped to [0, 1].
Vec2 Lerp(Vec2 a, Vec2 b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
/// Turns a toward b along the arc between their directions while blending their lengths; t clamped.
Vec3 Slerp(Vec3 a, Vec3 b, float t);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistance);

} // namespace engine
