#include "engine/graphics/RenderCamera.h"

#include "support/MathExpect.h"
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr Vec2i Square{100, 100};

// Projections lose a little more precision than plain rotations: a looser default.
void ExpectNear(Vec3 got, Vec3 expected, float tolerance = 1e-4f) {
    testsupport::ExpectNear(got, expected, tolerance);
}

RenderCamera WideCamera() {
    RenderCamera camera;
    camera.FieldOfView = 90.0f; // the view's edges are at 45 degrees: x = z and y = z
    camera.NearClip = 1.0f;
    camera.FarClip = 100.0f;
    return camera;
}

TEST(RenderCamera, ViewportPointsRunFromTheBottomLeftWithDepthInMetres) {
    const RenderCamera camera = WideCamera();
    ExpectNear(camera.WorldToViewportPoint({0, 0, 10}, Square), {0.5f, 0.5f, 10.0f});
    ExpectNear(camera.WorldToViewportPoint({10, 0, 10}, Square), {1.0f, 0.5f, 10.0f});
    ExpectNear(camera.WorldToViewportPoint({0, -5, 10}, Square), {0.5f, 0.25f, 10.0f});
    ExpectNear(camera.ViewportToWorldPoint({1.0f, 1.0f, 10.0f}, Square), {10, 10, 10});
    ExpectNear(camera.ViewportToWorldPoint({0.25f, 0.5f, 20.0f}, Square), {-10, 0, 20});

    const Ray ray = camera.ViewportPointToRay({0.5f, 1.0f}, Square);
    ExpectNear(ray.Origin, {0, 1, 1}); // on the near plane
    ExpectNear(ray.Direction, glm::normalize(Vec3(0, 1, 1)));
}

TEST(RenderCamera, TurnsLeftHandedAndHonoursItsRectangle) {
    RenderCamera camera = WideCamera();
    // A positive yaw turns +z toward +x, so the camera now looks along +x and its right is -z.
    camera.Rotation = glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0));
    ExpectNear(camera.WorldToViewportPoint({10, 0, 0}, Square), {0.5f, 0.5f, 10.0f});
    ExpectNear(camera.WorldToViewportPoint({10, 0, 10}, Square), {0.0f, 0.5f, 10.0f});

    RenderCamera right = WideCamera();
    right.Viewport = {0.5f, 0.0f, 0.5f, 1.0f}; // right half of a 200 x 100 screen: square again
    const Vec2i wide{200, 100};
    EXPECT_EQ(right.PixelRect(wide), Rect(100, 0, 100, 100));
    ExpectNear(right.WorldToScreenPoint({0, 0, 10}, wide), {150.0f, 50.0f, 10.0f});
    ExpectNear(right.WorldToScreenPoint({10, 10, 10}, wide), {200.0f, 100.0f, 10.0f});
    const Ray ray = right.ScreenPointToRay({150.0f, 50.0f}, wide);
    ExpectNear(ray.Direction, {0, 0, 1});
}

TEST(RenderCamera, ProjectionCanBeOverriddenAndReset) {
    RenderCamera camera = WideCamera();
    Mat4 shifted = camera.StandardProjection(Square);
    shifted[2][0] = 0.5f; // row 0, column 2: x in clip space gains half the view depth
    camera.ProjectionOverride = shifted;
    ExpectNear(camera.WorldToViewportPoint({0, 0, 10}, Square), {0.75f, 0.5f, 10.0f});
    camera.ProjectionOverride.reset();
    ExpectNear(camera.WorldToViewportPoint({0, 0, 10}, Square), {0.5f, 0.5f, 10.0f});

    camera.Orthographic = true;
    camera.OrthographicSize = 5.0f;
    ExpectNear(camera.WorldToViewportPoint({5, 5, 30}, Square), {1.0f, 1.0f, 30.0f});
    ExpectNear(camera.ViewportToWorldPoint({0.0f, 0.5f, 7.0f}, Square), {-5, 0, 7});
}

TEST(RenderCamera, BoxesInsideOrTouchingTheViewAreSeen) {
    const RenderCamera camera = WideCamera();
    struct Case {
        Vec3 center;
        bool seen;
    };
    const Case cases[] = {
        {{0, 0, 50}, true},      // straight ahead
        {{0, 0, -5}, false},     // behind
        {{0, 0, 0.2f}, false},   // before the near plane (0.5 deep reaches 0.7)
        {{0, 0, 100.4f}, true},  // straddles the far plane
        {{0, 0, 101}, false},    // past it
        {{-10.4f, 0, 10}, true}, // straddles the left edge at x = -10
        {{-12, 0, 10}, false},   // wholly left of it
        {{0, 12, 10}, false},    // above
    };
    for (const Case& c : cases) {
        EXPECT_EQ(camera.SeesBox(Bounds(c.center, Vec3(1.0f)), Square), c.seen)
            << c.center.x << ", " << c.center.y << ", " << c.center.z;
    }
}

} // namespace
} // namespace engine
