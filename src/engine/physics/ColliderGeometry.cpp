/*
 * Turns collider shapes into boxes, spheres and capsules with the scale worked in, and answers
 * geometric questions about them. MakePrimitives picks a Build overload for each piece and leaves
 * the result in the collider's frame; Placed carries a piece into another frame, and the other
 * functions answer in whatever frame the piece is given in. Segment distances to spheres and
 * capsules are computed directly, while those to boxes and triangles search along the segment with
 * the closest-point functions. Nothing here keeps state between calls.
 */
#include "engine/physics/ColliderGeometry.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Turns a capsule's own y axis onto the collider axis it was declared along.
glm::quat CapsuleAxisTurn(int axis) {
    // A turn of -90 degrees about z takes +y to +x, and +90 degrees about x takes +y to +z; y
    // itself needs no turn.
    switch (axis) {
    case 0:
        return glm::angleAxis(-glm::half_pi<float>(), glm::vec3(0, 0, 1));
    case 2:
        return glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
    default:
        return glm::quat(1, 0, 0, 0);
    }
}

float LargestOf(glm::vec3 v) {
    return std::max({v.x, v.y, v.z});
}

// How far each of the part's own axes is stretched by the collider's scale.
glm::vec3 StretchAlongAxes(glm::quat rotation, glm::vec3 scale) {
    // Each own axis is turned into the collider's frame, scaled there and measured. With scale (2,
    // 1, 1) and a part turned 90 degrees about z, the part's x axis lies along the collider's y,
    // so the result is (1, 2, 1).
    return {glm::length(scale * (rotation * glm::vec3(1, 0, 0))), glm::length(scale * (rotation * glm::vec3(0, 1, 0))),
            glm::length(scale * (rotation * glm::vec3(0, 0, 1)))};
}

SolidPrimitive Build(const BoxShape& box, const PhysicsPose& part, glm::vec3 scale) {
    SolidPrimitive primitive;
    primitive.Type = SolidPrimitive::Kind::Box;
    // The scale acts along the collider's axes, so it is applied after the part's pose has brought
    // the centre into that frame.
    primitive.Position = scale * part.Apply(box.Center);
    primitive.Rotation = part.Rotation;
    primitive.HalfExtents = glm::abs(box.Size) * 0.5f * StretchAlongAxes(part.Rotation, scale);
    return primitive;
}

SolidPrimitive Build(const SphereShape& sphere, const PhysicsPose& part, glm::vec3 scale) {
    SolidPrimitive primitive;
    primitive.Type = SolidPrimitive::Kind::Sphere;
    primitive.Position = scale * part.Apply(sphere.Center);
    primitive.Rotation = part.Rotation;
    primitive.Radius = std::abs(sphere.Radius) * LargestOf(StretchAlongAxes(part.Rotation, scale));
    return primitive;
}

SolidPrimitive Build(const CapsuleShape& capsule, const PhysicsPose& part, glm::vec3 scale) {
    // An out-of-range axis falls to the nearest valid one, so 5 is treated as z.
    const int axis = std::clamp(capsule.Axis, 0, 2);
    const glm::quat rotation = glm::normalize(part.Rotation * CapsuleAxisTurn(axis));
    const glm::vec3 stretch = StretchAlongAxes(rotation, scale);
    SolidPrimitive primitive;
    primitive.Type = SolidPrimitive::Kind::Capsule;
    primitive.Position = scale * part.Apply(capsule.Center);
    primitive.Rotation = rotation;
    primitive.Radius = std::abs(capsule.Radius) * std::max(stretch.x, stretch.z);
    // The caps stay round, so the scaled radius is taken off the scaled half height. Height 2 and
    // radius 0.5 give 0.5 unscaled; with the y axis stretched by 3 they give 3 - 0.5 = 2.5. A
    // radius that uses up the whole height leaves 0, which is a sphere.
    primitive.HalfLength = std::max(0.0f, std::abs(capsule.Height) * 0.5f * stretch.y - primitive.Radius);
    return primitive;
}

SolidPrimitive Build(const PrimitiveShape& shape, const PhysicsPose& part, glm::vec3 scale) {
    return std::visit([&](const auto& piece) { return Build(piece, part, scale); }, shape);
}

glm::vec3 ClosestPointOnSegment(glm::vec3 point, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 along = b - a;
    const float lengthSquared = glm::dot(along, along);
    // Both ends coincide for a capsule with no straight part; returning here avoids dividing by
    // zero.
    if (lengthSquared <= 0.0f) return a;
    const float t = std::clamp(glm::dot(point - a, along) / lengthSquared, 0.0f, 1.0f);
    return a + along * t;
}

// The nearest point of a ball, or the point itself when inside it.
glm::vec3 ClosestPointOnBall(glm::vec3 point, glm::vec3 center, float radius) {
    const glm::vec3 offset = point - center;
    const float distance = glm::length(offset);
    // For a radius of zero or more this also catches a point at the centre, where the division
    // below would have a zero distance.
    if (distance <= radius) return point;
    return center + offset * (radius / distance);
}

glm::vec3 CapsuleCapCenter(const SolidPrimitive& capsule, float side) {
    return capsule.Position + capsule.Rotation * glm::vec3(0, capsule.HalfLength * side, 0);
}

// Nearest points of two segments; both parameters are clamped to their segment.
float SegmentSegmentDistance(glm::vec3 start1, glm::vec3 end1, glm::vec3 start2, glm::vec3 end2) {
    const glm::vec3 along1 = end1 - start1;
    const glm::vec3 along2 = end2 - start2;
    const glm::vec3 between = start1 - start2;
    const float length1 = glm::dot(along1, along1);
    const float length2 = glm::dot(along2, along2);
    const float reach2 = glm::dot(along2, between);
    // Segments of zero length are real input: SegmentDistance passes a sphere as one. Each
    // combination gets its own branch so that no division uses a zero squared length.
    if (length1 <= 0.0f && length2 <= 0.0f) return glm::length(between);
    float s = 0.0f;
    float t = 0.0f;
    if (length1 <= 0.0f) {
        t = std::clamp(reach2 / length2, 0.0f, 1.0f);
    } else {
        const float reach1 = glm::dot(along1, between);
        if (length2 <= 0.0f) {
            s = std::clamp(-reach1 / length1, 0.0f, 1.0f);
        } else {
            const float cross = glm::dot(along1, along2);
            const float denominator = length1 * length2 - cross * cross;
            // The denominator is 0 for parallel segments, where many pairs can be equally near.
            // Starting from s = 0 is enough, since t is then solved for that point and the
            // clamping below corrects s if needed.
            s = denominator > 0.0f ? std::clamp((cross * reach2 - reach1 * length2) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (cross * s + reach2) / length2;
            // When t leaves its segment, the nearest point there is an end, and s must be solved
            // again for that end. Keeping the old s would measure from a point chosen for a
            // position off the segment.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-reach1 / length1, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((cross - reach1) / length1, 0.0f, 1.0f);
            }
        }
    }
    return glm::distance(start1 + along1 * s, start2 + along2 * t);
}

// The distance from a point moving along a segment to a convex set is convex in the segment's parameter, so a
// golden-section search finds its smallest value.
template <class Distance>
float SmallestAlongSegment(glm::vec3 start, glm::vec3 end, Distance distance) {
    // Each round keeps about 0.618 of the interval, so 40 rounds shrink it to roughly 4e-9 of the
    // segment, finer than a float resolves near 1.
    constexpr int Rounds = 40;
    const float ratio = 0.618034f;
    float low = 0.0f;
    float high = 1.0f;
    float left = high - ratio * (high - low);
    float right = low + ratio * (high - low);
    float leftValue = distance(glm::mix(start, end, left));
    float rightValue = distance(glm::mix(start, end, right));
    for (int round = 0; round < Rounds; ++round) {
        // The smallest value cannot lie beyond the worse probe, so that end is cut off. The golden
        // ratio makes the surviving probe fall where the next round needs one, which leaves one
        // new distance to compute per round.
        if (leftValue < rightValue) {
            high = right;
            right = left;
            rightValue = leftValue;
            left = high - ratio * (high - low);
            leftValue = distance(glm::mix(start, end, left));
        } else {
            low = left;
            left = right;
            leftValue = rightValue;
            right = low + ratio * (high - low);
            rightValue = distance(glm::mix(start, end, right));
        }
    }
    // The probes only close in on the ends, so both ends are measured too, in case the nearest
    // point is one of them.
    return std::min({leftValue, rightValue, distance(start), distance(end)});
}

} // namespace

std::vector<SolidPrimitive> MakePrimitives(const ColliderShape& shape, glm::vec3 scale) {
    scale = glm::abs(scale);
    std::vector<SolidPrimitive> primitives;
    if (const auto* compound = std::get_if<CompoundShape>(&shape)) {
        // Part rotations are normalized first because the stretch is read from the lengths of
        // rotated axes, and a quaternion that is not of unit length would distort them.
        for (const CompoundPart& part : compound->Parts)
            primitives.push_back(Build(part.Shape, {part.Position, glm::normalize(part.Rotation)}, scale));
    } else if (const auto* box = std::get_if<BoxShape>(&shape)) {
        primitives.push_back(Build(*box, {}, scale));
    } else if (const auto* sphere = std::get_if<SphereShape>(&shape)) {
        primitives.push_back(Build(*sphere, {}, scale));
    } else if (const auto* capsule = std::get_if<CapsuleShape>(&shape)) {
        primitives.push_back(Build(*capsule, {}, scale));
    }
    return primitives;
}

SolidPrimitive Placed(const PhysicsPose& pose, const SolidPrimitive& primitive) {
    SolidPrimitive placed = primitive;
    placed.Position = pose.Apply(primitive.Position);
    placed.Rotation = glm::normalize(pose.Rotation * primitive.Rotation);
    return placed;
}

glm::vec3 ClosestPointOn(const SolidPrimitive& primitive, glm::vec3 point) {
    switch (primitive.Type) {
    case SolidPrimitive::Kind::Box: {
        const PhysicsPose pose{primitive.Position, primitive.Rotation};
        const glm::vec3 local = pose.ApplyInverse(point);
        const glm::vec3 clamped = glm::clamp(local, -primitive.HalfExtents, primitive.HalfExtents);
        // Inside the box the point is its own nearest point; clamping and turning back would only add rounding.
        if (clamped == local) return point;
        return pose.Apply(clamped);
    }
    case SolidPrimitive::Kind::Sphere:
        return ClosestPointOnBall(point, primitive.Position, primitive.Radius);
    case SolidPrimitive::Kind::Capsule: {
        // A capsule is a ball swept along its axis, so the nearest axis point picks the ball to
        // test. With radius and half length 0.5 at the origin, the point (2, 0.2, 0) picks (0,
        // 0.2, 0) and gives (0.5, 0.2, 0).
        const glm::vec3 axisPoint =
            ClosestPointOnSegment(point, CapsuleCapCenter(primitive, 1.0f), CapsuleCapCenter(primitive, -1.0f));
        return ClosestPointOnBall(point, axisPoint, primitive.Radius);
    }
    }
    return point;
}

Bounds BoundsOf(const SolidPrimitive& primitive) {
    glm::vec3 extents(primitive.Radius);
    switch (primitive.Type) {
    case SolidPrimitive::Kind::Box: {
        const glm::mat3 axes = glm::mat3_cast(primitive.Rotation);
        // Each world extent adds up what the three box axes contribute to that row, with signs
        // dropped so that opposite corners count alike. A cube with half extents of 1 turned 45
        // degrees about z reaches 0.707 + 0.707 = 1.414 in x and y. The matrix is indexed column
        // first, so axes[0] is the box's own x axis.
        for (int row = 0; row < 3; ++row)
            extents[row] = std::abs(axes[0][row]) * primitive.HalfExtents.x +
                           std::abs(axes[1][row]) * primitive.HalfExtents.y +
                           std::abs(axes[2][row]) * primitive.HalfExtents.z;
        break;
    }
    case SolidPrimitive::Kind::Sphere:
        break;
    case SolidPrimitive::Kind::Capsule:
        // The radius already fills all three extents; the tilted axis adds its reach to the cap
        // centres. Lying along x with radius and half length 0.5, the extents are (1, 0.5, 0.5).
        extents += glm::abs(primitive.Rotation * glm::vec3(0, primitive.HalfLength, 0));
        break;
    }
    // Bounds is given the full size here, hence the doubling of the half extents.
    return Bounds(primitive.Position, extents * 2.0f);
}

float VolumeOf(const SolidPrimitive& primitive) {
    const float ball = 4.0f / 3.0f * glm::pi<float>() * primitive.Radius * primitive.Radius * primitive.Radius;
    switch (primitive.Type) {
    case SolidPrimitive::Kind::Box:
        return 8.0f * primitive.HalfExtents.x * primitive.HalfExtents.y * primitive.HalfExtents.z;
    case SolidPrimitive::Kind::Sphere:
        return ball;
    case SolidPrimitive::Kind::Capsule:
        // The two caps make one ball and the straight part is a cylinder of length 2 * HalfLength.
        // Radius and half length of 0.5 give 0.524 + 0.785 = 1.309.
        return ball + glm::pi<float>() * primitive.Radius * primitive.Radius * 2.0f * primitive.HalfLength;
    }
    return 0.0f;
}

glm::mat3 InertiaOf(const SolidPrimitive& primitive, float mass) {
    glm::vec3 principal(0.0f);
    const float r2 = primitive.Radius * primitive.Radius;
    switch (primitive.Type) {
    case SolidPrimitive::Kind::Box: {
        // Squares of the full edges, since (2h)^2 = 4h^2. Half extents (1, 2, 3) give (4, 16, 36),
        // and a mass of 12 then gives principal moments (52, 40, 20).
        const glm::vec3 size2 = 4.0f * primitive.HalfExtents * primitive.HalfExtents;
        principal = mass / 12.0f * glm::vec3(size2.y + size2.z, size2.x + size2.z, size2.x + size2.y);
        break;
    }
    case SolidPrimitive::Kind::Sphere:
        principal = glm::vec3(0.4f * mass * r2);
        break;
    case SolidPrimitive::Kind::Capsule: {
        // A cylinder plus the two caps, which together make a ball; mass shared by volume.
        const float length = 2.0f * primitive.HalfLength;
        const float cylinderVolume = glm::pi<float>() * r2 * length;
        const float ballVolume = 4.0f / 3.0f * glm::pi<float>() * r2 * primitive.Radius;
        // With radius 0.5 and length 1 the cylinder holds 60 percent of the volume, so a mass of
        // 10 splits into 6 and 4. At length 0 the caps take all of it and both moments below
        // reduce to the sphere's.
        const float cylinderMass = mass * cylinderVolume / (cylinderVolume + ballVolume);
        const float capsMass = mass - cylinderMass;
        const float along = 0.5f * cylinderMass * r2 + 0.4f * capsMass * r2;
        // The caps sit away from the capsule's centre, which adds to their moment. The length^2 /
        // 4 term comes from the half length squared, and the 3/8 term from a hemisphere's centre
        // of mass lying 3/8 of the radius beyond its flat face.
        const float across = cylinderMass * (3.0f * r2 + length * length) / 12.0f +
                             capsMass * (0.4f * r2 + length * length / 4.0f + 3.0f * length * primitive.Radius / 8.0f);
        principal = glm::vec3(across, along, across);
        break;
    }
    }
    const glm::mat3 axes = glm::mat3_cast(primitive.Rotation);
    glm::mat3 diagonal(0.0f);
    diagonal[0][0] = principal.x;
    diagonal[1][1] = principal.y;
    diagonal[2][2] = principal.z;
    // The moments are diagonal only in the solid's own axes; this product turns them into the
    // frame that its rotation refers to.
    return axes * diagonal * glm::transpose(axes);
}

float SegmentDistance(const SolidPrimitive& primitive, glm::vec3 start, glm::vec3 end) {
    switch (primitive.Type) {
    case SolidPrimitive::Kind::Sphere:
        // The sphere's centre is passed as a segment of zero length. Distances are measured to the
        // centre, so a segment that enters the ball would come out negative without the clamp.
        return std::max(0.0f,
                        SegmentSegmentDistance(start, end, primitive.Position, primitive.Position) - primitive.Radius);
    case SolidPrimitive::Kind::Capsule:
        return std::max(0.0f, SegmentSegmentDistance(start, end, CapsuleCapCenter(primitive, 1.0f),
                                                     CapsuleCapCenter(primitive, -1.0f)) -
                                  primitive.Radius);
    case SolidPrimitive::Kind::Box:
        return SmallestAlongSegment(
            start, end, [&](glm::vec3 point) { return glm::distance(point, ClosestPointOn(primitive, point)); });
    }
    return 0.0f;
}

float SegmentTriangleDistance(glm::vec3 start, glm::vec3 end, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    return SmallestAlongSegment(
        start, end, [&](glm::vec3 point) { return glm::distance(point, ClosestPointOnTriangle(point, a, b, c)); });
}

glm::vec3 ClosestPointOnTriangle(glm::vec3 point, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Walks the triangle's Voronoi regions: vertices, then edges, then the face.
    const glm::vec3 ab = b - a;
    const glm::vec3 ac = c - a;
    const glm::vec3 ap = point - a;
    const float d1 = glm::dot(ab, ap);
    const float d2 = glm::dot(ac, ap);
    // The dot products d1 to d6 are projections on the edges ab and ac, taken from a, b and c in
    // turn. Both being zero or less here puts the point behind a along both edges.
    if (d1 <= 0.0f && d2 <= 0.0f) return a;

    const glm::vec3 bp = point - b;
    const float d3 = glm::dot(ab, bp);
    const float d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;

    const float vc = d1 * d4 - d3 * d2;
    // A vc of zero or less means the point is on the outer side of ab, and the signs of d1 and d3
    // place it between the ends. For a = (0, 0, 0), b = (4, 0, 0), c = (0, 4, 0) and point (1, -2,
    // 0), d1 = 4 and d3 = -12, so the result is a quarter of the way along ab: (1, 0, 0).
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));

    const glm::vec3 cp = point - c;
    const float d5 = glm::dot(ab, cp);
    const float d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;

    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));

    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));

    // What remains projects onto the face, with va, vb and vc as unscaled weights of the corners.
    // In the same triangle the point (1, 1, 5) gives 128, 64 and 64, so b and c each weigh 0.25
    // and the result is (1, 1, 0).
    const float denominator = va + vb + vc;
    if (denominator == 0.0f) return a; // degenerate triangle
    return a + ab * (vb / denominator) + ac * (vc / denominator);
}

glm::vec3 BarycentricWeights(glm::vec3 point, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 ab = b - a;
    const glm::vec3 ac = c - a;
    const glm::vec3 ap = point - a;
    const float abab = glm::dot(ab, ab);
    const float abac = glm::dot(ab, ac);
    const float acac = glm::dot(ac, ac);
    const float apab = glm::dot(ap, ab);
    const float apac = glm::dot(ap, ac);
    const float denominator = abab * acac - abac * abac;
    // Zero means the triangle has no area; the whole weight then goes to a instead of dividing by
    // zero.
    if (denominator == 0.0f) return {1.0f, 0.0f, 0.0f};
    const float v = (acac * apab - abac * apac) / denominator;
    const float w = (abab * apac - abac * apab) / denominator;
    // Taking the first weight as the remainder makes the three add up to 1, apart from rounding. A
    // point outside the triangle gets a negative weight, as nothing is clamped here.
    return {1.0f - v - w, v, w};
}

} // namespace engine
