#pragma once

#include "engine/math/Vector.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

/// A rotation. Build and read it through the helpers below, which take degrees and follow the engine's
/// left-handed convention: positive yaw (about y) turns +z toward +x, positive pitch (about x) tips +z down
/// toward -y, positive roll (about z) turns +x toward +y, counter-clockwise as seen looking along +z.
using Quat = glm::quat;

inline const Quat Identity{1.0f, 0.0f, 0.0f, 0.0f};

/// Rotation of angle degrees about axis (normalised here; a zero axis gives the identity).
Quat AngleAxis(float degrees, Vec3 axis);
/// Rotation applying z, then x, then y (roll, pitch, yaw), in degrees.
Quat Euler(float x, float y, float z);
Quat Euler(Vec3 degrees);
/// Angles that give back the rotation through Euler(), each in [0, 360).
Vec3 ToEuler(Quat rotation);

/// Rotation that turns +z to forward with +y as close to up as possible. A zero forward gives the
/// identity; a forward along up turns +z straight onto it.
Quat LookRotation(Vec3 forward, Vec3 up = Axis::Up);
/// Shortest rotation that turns from onto to; the identity when either is zero.
Quat FromToRotation(Vec3 from, Vec3 to);

Vec3 Forward(Quat rotation);
Vec3 Right(Quat rotation);
Vec3 Up(Quat rotation);
/// Rotations whose forward, right or up is the given direction; the current rotation comes back unchanged
/// when the direction is zero, so that a stalled object keeps facing where it did.
Quat WithForward(Quat current, Vec3 forward);
Quat WithRight(Quat current, Vec3 right);
Quat WithUp(Quat current, Vec3 up);

/// Angle in degrees between two rotations, 0 to 180.
float Angle(Quat a, Quat b);
/// Spherical blend along the shorter arc, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
/// Turns from toward to by at most maxDegrees.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
Quat Inverse(Quat rotation);

} // namespace engine
