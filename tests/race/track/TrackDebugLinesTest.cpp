/*
 * Compares the point lists from Track::GetDebugLines with the paths from GetPaths, on two fixture
 * courses and with ShowLine off and on. The two results are matched by index, so both calls have
 * to give the paths in the same order. A track without waypoints has to give no value at all, not
 * an empty list.
 */
#include "TrackFixture.h"

#include "engine/scene/Object.h"

#include <gtest/gtest.h>

namespace {

class TrackDebugLines : public tracktest::TrackFixture {};

TEST_F(TrackDebugLines, EachPathGivesTenSamplesPerPointFromItsStartAndTheShownLineAddsItsPointsBackwards) {
    for (const char* course : {"Branch", "Curve"})
        for (bool shown : {false, true}) {
            Track& track = Course(course);
            track.ShowLine = shown;
            const std::vector<Track::PathArray> paths = track.GetPaths(nullptr, false);
            const auto lines = track.GetDebugLines();
            ASSERT_TRUE(lines.has_value()) << course;
            ASSERT_EQ(lines->size(), paths.size()) << course;
            for (size_t index = 0; index < paths.size(); ++index) {
                const std::vector<engine::Vec3>& path = *paths[index];
                const std::vector<engine::Vec3>& line = (*lines)[index];
                // Repeats the float arithmetic so that rounding falls alike: 8 points give a step
                // of 0.0125 and 80 samples.
                const size_t samples = size_t(std::floor(1.0f / (0.1f / float(path.size()))));
                ASSERT_EQ(line.size(), samples + (shown ? path.size() : 0)) << course << " " << index;
                EXPECT_EQ(line.front(), Track::PointOnPath(path, 0));
                if (shown) {
                    EXPECT_EQ(line.back(), path.front());
                    // With 8 points the added ones fill entries 80 to 87, last path point first.
                    EXPECT_EQ(line[samples], path.back());
                }
            }
        }
}

TEST_F(TrackDebugLines, ATrackWithoutWaypointsHasNone) {
    Track* bare = world.CreateObject("Bare")->AddComponent<Track>();
    EXPECT_FALSE(bare->GetDebugLines().has_value());
}

} // namespace
