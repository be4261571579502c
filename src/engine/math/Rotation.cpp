#include "engine/math/Rotation.h"

#include "engine/math/Scalar.h"

namespace engine {

Quat AngleAxis(float degrees, Vec3 axis) {
    const Vec3 direction = Normalized(axis);
    if (direction == Vec3(0.0f)) return Identity;
    return glm::angleAxis(degrees * DegreesToRadians, direction);
}

Quat Euler(float x, float y, float z) {
    return AngleAxis(y, Axis::Up) * AngleAxis(x, Axis::Right) * AngleAxis(z, Axis::Forward);
}

Quat Euler(Vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

namespace {

float WrapDegrees(float degrees) {
    return Repeat(degrees, 360.0f);
}

} // namespace

// With R = Ry Rx Rz, R's forward column is (cos x sin y, -sin x, cos x cos y) and its middle row is
// (sin z cos x, cos z cos x, -sin x). Worked in double, since near a pitch of 90 degrees these are small
// differences of nearly equal numbers. Within gimbalCosine of straight up or down, roll and yaw turn about
// the same axis: roll is then 0 and the whole turn is read as yaw, from the right column.
Vec3 ToEuler(Quat rotation) {
    const double length = std::sqrt(double(glm::dot(rotation, rotation)));
    if (length == 0.0) return Vec3(0.0f);
    const double w = rotation.w / length;
    const double x = rotation.x / length;
    const double y = rotation.y / length;
    const double z = rotation.z / length;
    const double rightX = 1.0 - 2.0 * (y * y + z * z);
    const double rightY = 2.0 * (x * y + w * z);
    const double rightZ = 2.0 * (x * z - w * y);
    const double upY = 1.0 - 2.0 * (x * x + z * z);
    const double forwardX = 2.0 * (x * z + w * y);
    const double forwardY = 2.0 * (y * z - w * x);
    const double forwardZ = 1.0 - 2.0 * (x * x + y * y);

    constexpr double degrees = 180.0 / 3.14159265358979323846;
    constexpr double gimbalCosine = 1e-3;
    const double pitchCosine = std::sqrt(rightY * rightY + upY * upY);
    const double pitch = std::atan2(-forwardY, pitchCosine) * degrees;
    if (pitchCosine < gimbalCosine) {
        const double yaw = std::atan2(-rightZ, rightX) * degrees;
        return {WrapDegrees(float(pitch)), WrapDegrees(float(yaw)), 0.0f};
    }
    const double yaw = std::atan2(forwardX, forwardZ) * degrees;
    const double roll = std::atan2(rightY, upY) * degrees;
    return {WrapDegrees(float(pitch)), WrapDegrees(float(yaw)), WrapDegrees(float(roll))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 direction = Normalized(forward);
    if (direction == Vec3(0.0f)) return Identity;
    const Vec3 right = Normalized(glm::cross(up, direction));
    if (right == Vec3(0.0f)) return FromToRotation(Axis::Forward, direction);
    const Vec3 trueUp = glm::cross(direction, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, direction)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 start = Normalized(from);
    const Vec3 end = Normalized(to);
    if (start == Vec3(0.0f) || end == Vec3(0.0f)) return Identity;
    const float cosine = glm::dot(start, end);
    constexpr float oppositeCosine = -0.999999f;
    if (cosine < oppositeCosine) {
        // Half a turn about any axis perpendicular to start.
        Vec3 axis = glm::cross(Axis::Forward, start);
        if (SqrMagnitude(axis) < ZeroLength) axis = glm::cross(Axis::Right, start);
        return glm::angleAxis(Pi, Normalized(axis));
    }
    const Vec3 axis = glm::cross(start, end);
    const float twiceHalfCosine = std::sqrt((1.0f + cosine) * 2.0f);
    return glm::normalize(
        Quat(twiceHalfCosine * 0.5f, axis.x / twiceHalfCosine, axis.y / twiceHalfCosine, axis.z / twiceHalfCosine));
}

Vec3 Forward(Quat rotation) {
    return rotation * Axis::Forward;
}
Vec3 Right(Quat rotation) {
    return rotation * Axis::Right;
}
Vec3 Up(Quat rotation) {
    return rotation * Axis::Up;
}

Quat WithForward(Quat current, Vec3 forward) {
    return Normalized(forward) == Vec3(0.0f) ? current : LookRotation(forward);
}

Quat WithRight(Quat current, Vec3 right) {
    return Normalized(right) == Vec3(0.0f) ? current : FromToRotation(Axis::Right, right);
}

Quat WithUp(Quat current, Vec3 up) {
    return Normalized(up) == Vec3(0.0f) ? current : FromToRotation(Axis::Up, up);
}

float Angle(Quat a, Quat b) {
    const float dot = std::fabs(glm::dot(a, b));
    return 2.0f * std::acos(Min(dot, 1.0f)) * RadiansToDegrees;
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle <= maxDegrees || angle == 0.0f) return to;
    return Slerp(from, to, maxDegrees / angle);
}

Quat Inverse(Quat rotation) {
    return glm::inverse(rotation);
}

} // namespace engine
