/*
 * Checks the pose, view and projection matrices by sending points through them. Transforms apply
 * to column vectors, view space keeps +z ahead of the camera, and projection takes that straight
 * to a depth of -1 to 1.
 */
#include "engine/math/Matrix.h"

#include "support/MathExpect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testsupport::ExpectNear;

// Does the divide by w that the GPU performs after the vertex stage; w must not be 0.
Vec3 ToDeviceSpace(const Mat4& projection, Vec3 viewPoint) {
    const Vec4 clip = projection * Vec4(viewPoint, 1.0f);
    return Vec3(clip) / clip.w;
}

TEST(Matrix, ScalesThenRotatesThenMoves) {
    const Mat4 pose = TRS({10, 0, 0}, Euler(0, 90, 0), {2, 1, 1});
    // Scaled to (2, 0, 0), turned by the yaw to (0, 0, -2), then moved by 10. Another order would
    // land elsewhere.
    ExpectNear(TransformPoint(pose, {1, 0, 0}), {10, 0, -2});
    ExpectNear(TransformPoint(pose, {0, 0, 1}), {11, 0, 0});
    // Directions ignore the move, so the 10 doesn't appear.
    ExpectNear(TransformDirection(pose, {0, 0, 1}), {1, 0, 0});
}

TEST(Matrix, ViewSpaceLooksAlongTheCamerasForward) {
    const Mat4 view = ViewMatrix({0, 0, -10}, Identity);
    ExpectNear(TransformPoint(view, {0, 0, 0}), {0, 0, 10});
    const Mat4 turned = ViewMatrix({0, 0, 0}, Euler(0, 90, 0));
    // A camera turned right sees +x straight ahead.
    ExpectNear(TransformPoint(turned, {5, 0, 0}), {0, 0, 5});
    // World +z is now on the camera's left, hence negative x.
    ExpectNear(TransformPoint(turned, {0, 0, 5}), {-5, 0, 0});
}

TEST(Matrix, ProjectsStraightIntoGlClipSpace) {
    const Mat4 projection = Perspective(90.0f, 2.0f, 1.0f, 100.0f);
    ExpectNear(ToDeviceSpace(projection, {0, 0, 1}), {0, 0, -1});
    ExpectNear(ToDeviceSpace(projection, {0, 0, 100}), {0, 0, 1}, 1e-4f);
    // With a 90 degree vertical view, y = z is the top edge and x = 2z the right edge.
    ExpectNear(ToDeviceSpace(projection, {10, 5, 5}), {1, 1, ToDeviceSpace(projection, {0, 0, 5}).z});
    const Mat4 flat = Orthographic(-4, 4, -2, 2, 0, 10);
    // The right, bottom, near corner of the box.
    ExpectNear(ToDeviceSpace(flat, {4, -2, 0}), {1, -1, -1});
    ExpectNear(ToDeviceSpace(flat, {0, 0, 10}), {0, 0, 1});
}

} // namespace
} // namespace engine
