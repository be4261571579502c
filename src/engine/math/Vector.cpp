/*
 * Computes lengths, angles, projections and blends of float vectors, keeping no state between
 * calls. The functions build on one another: ProjectOnPlane uses Project, both SignedAngle forms
 * add a sign to Angle, and Slerp combines Magnitude, Angle, Normalized and Lerp. A change to how
 * one of the small functions treats a zero vector therefore reaches its callers too.
 */
#include "engine/math/Vector.h"

#include "engine/math/Scalar.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

float Magnitude(Vec3 v) {
    return std::sqrt(glm::dot(v, v));
}
float SqrMagnitude(Vec3 v) {
    return glm::dot(v, v);
}
float Magnitude(Vec2 v) {
    return std::sqrt(glm::dot(v, v));
}

Vec3 Normalized(Vec3 v) {
    const float length = Magnitude(v);
    return length > ZeroLength ? v / length : Vec3(0.0f);
}

Vec2 Normalized(Vec2 v) {
    const float length = Magnitude(v);
    return length > ZeroLength ? v / length : Vec2(0.0f);
}

// Compares squares, so the root is taken only when v is too long: (3, 4, 0) with maxLength 2 gives
// 25 > 4 and is scaled by 2 / 5 to (1.2, 1.6, 0).
Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    const float squared = SqrMagnitude(v);
    if (squared <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(squared));
}

namespace {

// Working in double keeps the angle between nearly parallel vectors from collapsing to a few float steps.
float AngleBetween(double dot, double squaredLengths) {
    // Applies to the product of both squared lengths, not to each vector: two of length 0.001 give
    // 1e-12 and still pass.
    constexpr double zeroSquaredLengths = 1e-15;
    if (squaredLengths < zeroSquaredLengths) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const double cosine = std::clamp(dot / std::sqrt(squaredLengths), -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * (180.0 / 3.14159265358979323846));
}

} // namespace

float Angle(Vec3 from, Vec3 to) {
    return AngleBetween(double(glm::dot(from, to)), double(SqrMagnitude(from)) * double(SqrMagnitude(to)));
}

float Angle(Vec2 from, Vec2 to) {
    return AngleBetween(double(glm::dot(from, to)), double(glm::dot(from, from)) * double(glm::dot(to, to)));
}

// The axis supplies only the sign, so its length does not scale the result. A dot product of zero
// leaves the angle positive.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    const float unsignedAngle = Angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

float SignedAngle(Vec2 from, Vec2 to) {
    const float unsignedAngle = Angle(from, to);
    return from.x * to.y - from.y * to.x < 0.0f ? -unsignedAngle : unsignedAngle;
}

// Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) on (2, 0, 0)
// gives 6 / 4 = 1.5, hence (3, 0, 0).
Vec3 Project(Vec3 v, Vec3 onNormal) {
    const float squared = SqrMagnitude(onNormal);
    if (squared < ZeroLength * ZeroLength) return Vec3(0.0f);
    return onNormal * (glm::dot(v, onNormal) / squared);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    return v - Project(v, planeNormal);
}

// The normal must have length 1: (1, -1, 0) off (0, 1, 0) has dot -1 and becomes (1, 1, 0).
Vec3 Reflect(Vec3 direction, Vec3 normal) {
    return direction - 2.0f * glm::dot(direction, normal) * normal;
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    // A zero vector has no direction to turn from or to, so only a straight blend is left.
    if (lengthA <= ZeroLength || lengthB <= ZeroLength) return Lerp(a, b, t);
    const Vec3 directionA = a / lengthA;
    const Vec3 directionB = b / lengthB;
    const float length = lengthA + (lengthB - lengthA) * t;
    const float angle = Angle(directionA, directionB);
    if (angle <= 0.0f) return directionA * length;
    Vec3 axis = glm::cross(directionA, directionB);
    if (SqrMagnitude(axis) < ZeroLength * ZeroLength) {
        // Opposite directions: any perpendicular axis gives a shortest arc.
        axis = glm::cross(directionA, std::fabs(directionA.x) < 0.9f ? Axis::Right : Axis::Up);
    }
    // Angle returns degrees while angleAxis takes radians and a unit axis; the cross product of
    // two unit vectors is only as long as the sine of their angle.
    const glm::quat turn = glm::angleAxis(angle * t * DegreesToRadians, Normalized(axis));
    return (turn * directionA) * length;
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 offset = target - current;
    const float distance = Magnitude(offset);
    // The zero test matters when maxDistance is negative: the first test then fails and the
    // division below would be by zero.
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + offset / distance * maxDistance;
}

Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistance) {
    const Vec2 offset = target - current;
    const float distance = Magnitude(offset);
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + offset / distance * maxDistance;
}

} // namespace engine
