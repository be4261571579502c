#include "engine/physics/NavigationAreas.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(NavigationAreas, AnswersWhichAreasLieWithinReach) {
    NavigationAreas areas;
    const int sand = areas.DefineArea("Sand");
    const int ice = areas.DefineArea("Ice");
    EXPECT_EQ(sand, 0);
    EXPECT_EQ(ice, 1);
    EXPECT_EQ(areas.DefineArea("Ice"), ice) << "naming an area twice finds the first";
    EXPECT_EQ(areas.AreaIndex("Mud"), -1);
    areas.AddBox(sand, {0, 0, 0}, {2, 0.1f, 2});
    areas.AddTriangles(ice, {{10, 0, 0}, {14, 0, 0}, {10, 0, 4}}, {0, 1, 2});

    struct Case {
        glm::vec3 Point;
        uint32_t Mask;
        bool Within;
    };
    const uint32_t sandOnly = 1u << sand;
    const uint32_t iceOnly = 1u << ice;
    const uint32_t both = 0xFFFF;
    const Case cases[] = {
        {{0, 1.5f, 0}, sandOnly, true},        // 1.4 m above the sand
        {{0, 1.7f, 0}, sandOnly, false},       // 1.6 m above
        {{3.4f, 0, 0}, sandOnly, true},        // 1.4 m beside it
        {{0, 0, 0}, iceOnly, false},           // on the sand, far from the ice
        {{11, 1.4f, 1}, iceOnly, true},        // over the triangle
        {{15, 0, 0}, iceOnly, true},           // 1 m past its corner
        {{14, 0, 3}, iceOnly, false},          // 2.1 m past the long edge
        {{6, 0, 0}, both, false},              // between the two
        {{8.6f, 0, 0}, both | 1u << 20, true}, // 1.4 m before the ice; unused areas in the mask are harmless
    };
    for (const Case& test : cases)
        EXPECT_EQ(areas.AnyWithin(test.Point, 1.5f, test.Mask), test.Within)
            << test.Point.x << ", " << test.Point.y << ", " << test.Point.z << " mask " << test.Mask;

    const std::optional<NavigationAreas::Sample> nearest = areas.Nearest({12, 1, 1}, 1.5f, both);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->Area, ice);
    EXPECT_NEAR(nearest->Distance, 1.0f, 1e-5f);
    areas.ClearArea(ice);
    EXPECT_FALSE(areas.AnyWithin({12, 1, 1}, 1.5f, both));
    EXPECT_EQ(areas.AreaName(ice), "Ice");
}

TEST(NavigationAreas, HoldsAtMostThirtyTwoNamedAreas) {
    NavigationAreas areas;
    for (int area = 0; area < NavigationAreas::MaxAreas; ++area)
        EXPECT_EQ(areas.DefineArea("Area" + std::to_string(area)), area);
    EXPECT_THROW(areas.DefineArea("One too many"), std::length_error);
    EXPECT_THROW(areas.AddBox(40, {}, {1, 1, 1}), std::out_of_range);
    EXPECT_THROW(areas.AddTriangles(0, {{0, 0, 0}}, {0, 0, 1}), std::invalid_argument);
}

} // namespace
} // namespace engine
