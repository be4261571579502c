#include "engine/math/Smoothing.h"

#include <limits>

namespace engine {
namespace {

constexpr float shortestSmoothTime = 0.0001f;

struct Spring {
    float omega;
    float decay;
};

// Within a few float steps of the target, and anywhere among the subnormal numbers, a step can round back
// to where it started and the value would hover for ever; it has arrived.
bool Arrived(float value, float target) {
    constexpr float closeSteps = 4.0f * std::numeric_limits<float>::epsilon();
    return std::fabs(value - target) <= closeSteps * std::fabs(target) + std::numeric_limits<float>::min();
}

Spring SpringFor(float smoothTime, float deltaTime) {
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}

} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // Without time passing, current - change + change could still move the value by a rounding step.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(shortestSmoothTime, smoothTime);
    const Spring spring = SpringFor(smoothTime, deltaTime);
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float cappedTarget = current - change;
    const float pull = (velocity + spring.omega * change) * deltaTime;
    const float result = cappedTarget + (change + pull) * spring.decay;
    const bool passed = (target - current > 0.0f) == (result > target);
    if (passed || Arrived(result, target)) {
        velocity = 0.0f;
        return target;
    }
    velocity = (velocity - spring.omega * pull) * spring.decay;
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, deltaTime, maxSpeed);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(shortestSmoothTime, smoothTime);
    const Spring spring = SpringFor(smoothTime, deltaTime);
    Vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float changeLength = Magnitude(change);
    // Written so that a NaN cap (no speed over an infinite time) leaves the change alone.
    if (changeLength > maxChange) change *= maxChange / changeLength;
    const Vec3 cappedTarget = current - change;
    const Vec3 pull = (velocity + spring.omega * change) * deltaTime;
    const Vec3 result = cappedTarget + (change + pull) * spring.decay;
    const bool passed = glm::dot(target - current, result - target) > 0.0f;
    const bool arrived = Arrived(result.x, target.x) && Arrived(result.y, target.y) && Arrived(result.z, target.z);
    if (passed || arrived) {
        velocity = Vec3(0.0f);
        return target;
    }
    velocity = (velocity - spring.omega * pull) * spring.decay;
    return result;
}

} // namespace engine
