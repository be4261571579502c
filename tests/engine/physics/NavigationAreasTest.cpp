/*
 * Tests the lookup of named areas by distance in three ways: hand-placed shapes with known gaps,
 * thousands of generated probes compared with a plain search over a list, and the limits on areas
 * and indices. Course hands each piece both to NavigationAreas and to its own list, so its Nearest
 * can supply the expected answer. The two copies have to change together, which is why the sand is
 * cleared and laid again in both before the second comparison.
 */
#include "engine/physics/NavigationAreas.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    // The second vector holds half extents: the box is 4 m square and its top lies at y = 0.1, so
    // a point at y = 1.5 is 1.4 m away.
    areas.AddBox(sand, {0, 0, 0}, {2, 0.1f, 2});
    // The long edge runs along x + z = 14. The point (14, 0, 3) overshoots it by 3, which makes 3
    // / sqrt(2) = 2.12 m.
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

    // (12, 1) in x and z satisfies x + z < 14, so the nearest point is straight below, 1 m away.
    // The sand ends at x = 2 and is out of reach.
    const std::optional<NavigationAreas::Sample> nearest = areas.Nearest({12, 1, 1}, 1.5f, both);
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->Area, ice);
    EXPECT_NEAR(nearest->Distance, 1.0f, 1e-5f);
    // Clearing takes an area's shapes but leaves its name and index in place, so the area can be
    // filled again.
    areas.ClearArea(ice);
    EXPECT_FALSE(areas.AnyWithin({12, 1, 1}, 1.5f, both));
    EXPECT_EQ(areas.AreaName(ice), "Ice");
}

/// Pieces of a course far from the origin, each also kept here so that the test can look at every one.
struct Course {
    struct Piece {
        SolidPrimitive Box;
        bool IsBox = true;
        glm::vec3 A{0.0f}, B{0.0f}, C{0.0f};
        int Area = 0;
    };
    NavigationAreas Areas;
    std::vector<Piece> Pieces;

    void AddBox(int area, glm::vec3 center, glm::vec3 half, glm::quat rotation) {
        Areas.AddBox(area, center, half, rotation);
        Piece piece;
        piece.Box.Position = center;
        // The comparison asks for exactly equal points, so this rotation must have the same floats
        // as the one NavigationAreas works with.
        piece.Box.Rotation = glm::normalize(rotation);
        piece.Box.HalfExtents = half;
        piece.Area = area;
        Pieces.push_back(piece);
    }
    void AddTriangle(int area, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        Areas.AddTriangles(area, {a, b, c}, {0, 1, 2});
        Pieces.push_back({{}, false, a, b, c, area});
    }
    /// The nearest piece in the mask within `distance`, the lower area on a tie, found by looking at every piece.
    std::optional<NavigationAreas::Sample> Nearest(glm::vec3 point, float distance, uint32_t mask) const {
        std::optional<NavigationAreas::Sample> best;
        for (const Piece& piece : Pieces) {
            // Area n is bit n of the mask, so an area index has to stay below 32 for this shift.
            if ((mask & (1u << piece.Area)) == 0) continue;
            const glm::vec3 near = piece.IsBox ? ClosestPointOn(piece.Box, point)
                                               : ClosestPointOnTriangle(point, piece.A, piece.B, piece.C);
            const float gap = glm::distance(near, point);
            if (gap > distance) continue;
            // A piece at exactly the best distance replaces it just when its area is lower, so the
            // result does not depend on the order in which areas were laid.
            if (!best || gap < best->Distance || (gap == best->Distance && piece.Area < best->Area))
                best = NavigationAreas::Sample{near, gap, piece.Area};
        }
        return best;
    }
};

TEST(NavigationAreas, FindsWhatLookingAtEveryPieceFindsAlsoFarOutAndAfterChanges) {
    Course course;
    const int sand = course.Areas.DefineArea("Sand");
    const int ice = course.Areas.DefineArea("Ice");
    const int mud = course.Areas.DefineArea("Mud");
    // Near 2600 neighbouring floats are about 0.00024 apart, so rounding shows up here that would
    // stay hidden around the origin.
    const glm::vec3 far(1800.0f, 2.0f, 2600.0f);
    uint32_t seed = 12345;
    // A small generator with a fixed start. The unsigned arithmetic wraps by definition, and
    // dropping the low 8 bits leaves 24, which a float holds exactly, so results lie in [0, 1).
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    // Turned boxes along a winding strip, with triangles of road-side patches between them.
    for (int piece = 0; piece < 60; ++piece) {
        const glm::vec3 at = far + glm::vec3(std::sin(piece * 0.3f) * 30.0f, 0.0f, piece * 6.0f);
        const glm::quat turn = glm::angleAxis(next() * 6.28f, glm::normalize(glm::vec3(next() - 0.5f, 1.0f, 0.2f)));
        // Even pieces are mud and odd ones sand. The half width falls between 0.5 and 4.5 m and
        // the half depth between 1 and 2 m.
        course.AddBox(piece % 2 ? sand : mud, at, {4.0f * next() + 0.5f, 0.2f, 1.0f + next()}, turn);
        const glm::vec3 corner = at + glm::vec3(8.0f, 0.0f, 0.0f);
        course.AddTriangle(ice, corner, corner + glm::vec3(5.0f, next(), 1.0f), corner + glm::vec3(0.5f, 0.0f, 4.0f));
    }
    // The same patch in two areas, the higher one first: a tie goes to the lower area.
    const glm::vec3 patch = far + glm::vec3(-40.0f, 0.0f, 50.0f);
    course.AddTriangle(mud, patch, patch + glm::vec3(4, 0, 0), patch + glm::vec3(0, 0, 4));
    course.AddTriangle(ice, patch, patch + glm::vec3(4, 0, 0), patch + glm::vec3(0, 0, 4));

    const auto compare = [&](const char* stage) {
        int near = 0;
        for (int probe = 0; probe < 3000; ++probe) {
            const glm::vec3 point = far + glm::vec3(next() * 110.0f - 55.0f, next() * 6.0f - 2.0f, next() * 380.0f);
            // Gives 1 to 7, a non-empty choice among the three areas. It reuses the state left by
            // the last next() and does not advance the generator.
            const uint32_t mask = 1u + (seed >> 20) % 7u;
            for (float distance : {1.5f, 6.0f}) {
                const auto expected = course.Nearest(point, distance, mask);
                const auto found = course.Areas.Nearest(point, distance, mask);
                // A failed assertion leaves just this lambda, and it also guards the reads through
                // found further down.
                ASSERT_EQ(found.has_value(), expected.has_value()) << stage << " probe " << probe;
                EXPECT_EQ(course.Areas.AnyWithin(point, distance, mask), expected.has_value()) << stage;
                if (!expected) continue;
                ++near;
                EXPECT_EQ(found->Area, expected->Area) << stage << " probe " << probe;
                // Equality is exact on purpose: both searches must reach the same floats, not
                // merely close ones.
                EXPECT_EQ(found->Distance, expected->Distance) << stage << " probe " << probe;
                EXPECT_EQ(found->Point, expected->Point) << stage << " probe " << probe;
            }
        }
        // Each stage makes 6000 lookups. Without this floor the test could pass with almost all
        // probes finding nothing on either side.
        EXPECT_GT(near, 600) << stage << ": too few probes came near a piece to tell";
        // The point is 1 m above the inside of the doubled patch, so mud and ice are equally near.
        const auto tie = course.Areas.Nearest(patch + glm::vec3(1.0f, 1.0f, 1.0f), 1.5f, 0xFFFF);
        ASSERT_TRUE(tie) << stage;
        EXPECT_EQ(tie->Area, std::min(ice, mud)) << stage;
    };
    compare("as laid");
    course.Areas.ClearArea(sand);
    // Mirrors ClearArea in the plain list; otherwise the expected answers would still contain the
    // old sand.
    std::erase_if(course.Pieces, [sand](const Course::Piece& piece) { return piece.Area == sand; });
    course.AddBox(sand, far + glm::vec3(0.0f, 0.0f, 200.0f), {20.0f, 0.5f, 3.0f},
                  glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
    compare("after the sand was laid again");
}

TEST(NavigationAreas, HoldsAtMostThirtyTwoNamedAreas) {
    NavigationAreas areas;
    for (int area = 0; area < NavigationAreas::MaxAreas; ++area)
        EXPECT_EQ(areas.DefineArea("Area" + std::to_string(area)), area);
    EXPECT_THROW(areas.DefineArea("One too many"), std::length_error);
    EXPECT_THROW(areas.AddBox(40, {}, {1, 1, 1}), std::out_of_range);
    // The single vertex makes index 1 point past the end of the list.
    EXPECT_THROW(areas.AddTriangles(0, {{0, 0, 0}}, {0, 0, 1}), std::invalid_argument);
}

} // namespace
} // namespace engine
