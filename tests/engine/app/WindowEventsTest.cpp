#include "engine/app/WindowEvents.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct PointerCase {
    const char* Desktop;
    Vec2i WindowPoints;
    Vec2i DrawablePixels;
    glm::vec2 Point;
    glm::vec2 Expected;
};

// The sample's RACE button sits at (270, 856) of a 540x960 window; on a desktop at twice or one and a half times
// the density the same place is that many drawable pixels further in.
TEST(WindowEvents, MouseLandsOnTheDrawablePixelUnderIt) {
    const PointerCase cases[] = {
        {"ordinary", {540, 960}, {540, 960}, {270.0f, 856.0f}, {270.0f, 856.0f}},
        {"double density", {540, 960}, {1080, 1920}, {270.0f, 856.0f}, {540.0f, 1712.0f}},
        {"one and a half", {360, 640}, {540, 960}, {180.0f, 571.0f}, {270.0f, 856.5f}},
        {"far corner", {540, 960}, {1080, 1920}, {540.0f, 960.0f}, {1080.0f, 1920.0f}},
        {"no size yet", {0, 0}, {1080, 1920}, {12.0f, 34.0f}, {12.0f, 34.0f}},
    };
    for (const PointerCase& c : cases) {
        glm::vec2 pixels = WindowEvents::PointsToPixels(c.Point, c.WindowPoints, c.DrawablePixels);
        EXPECT_FLOAT_EQ(pixels.x, c.Expected.x) << c.Desktop;
        EXPECT_FLOAT_EQ(pixels.y, c.Expected.y) << c.Desktop;
    }
}

} // namespace
} // namespace engine
