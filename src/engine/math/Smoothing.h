#pragma once

#include "engine/math/Scalar.h"
#include "engine/math/Vector.h"

namespace engine {

/// Critically damped smoothing toward a target, the spring that cameras, sounds and effects share.
/// With omega = 2 / smoothTime and x = omega * deltaTime the step decays by
/// e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3), which stays stable however large deltaTime is.
/// - velocity is the caller's state, in units per second; keep it between frames.
/// - smoothTime is about the time to reach the target, in seconds; below 0.0001 it counts as 0.0001, and an
///   infinite one freezes the value (it keeps moving only by the velocity it already has).
/// - maxSpeed caps the change to maxSpeed * smoothTime per step (infinite by default).
/// - A result that would pass the target, or that lies within a few float steps of it, is the target
///   itself, with velocity 0: the target is reached exactly, in finite time. A deltaTime of 0 leaves value
///   and velocity alone.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
/// The same on angles in degrees, along the shorter way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = Infinity);
/// The same on a vector; the speed cap limits the length of the change.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = Infinity);

} // namespace engine
