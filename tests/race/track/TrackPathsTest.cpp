/*
 * Checks how Track turns waypoints into spline paths and how it finds the nearest point on them.
 * Most tests spawn a fixture course or build a small one by hand, have the track generate its
 * paths, then compare GetPathPoint, EstimatePoint or the camera queries with positions known from
 * the layout. A ZPathPoint pairs the parameter t, from 0 to 1 along a path, with the index of that
 * path, where -1 stands for no path. EstimatePoint also leaves its result in the track, and
 * GetCameraOffset works from that, so the camera tests estimate first.
 */
#include "TrackFixture.h"
#include "support/ExpectedErrors.h"
#include "support/MathExpect.h"

#include "engine/math/Scalar.h"
#include "engine/scene/Object.h"
#include "race/track/TrackWaypoint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>

using engine::Vec3;
using testsupport::ExpectNear;

namespace {

class TrackPaths : public tracktest::TrackFixture {
protected:
    /// The nearest point of a path found the slow way: 20000 even samples of its parameter.
    static float BruteForceNearestT(const Track& track, int path, Vec3 position) {
        // On the 3000 m course this is a sample about every 0.15 m, fine enough for the 0.05 m
        // tolerance on distance that the caller applies.
        constexpr int Samples = 20000;
        float bestT = 0;
        float bestDistance = std::numeric_limits<float>::max();
        for (int i = 0; i <= Samples; ++i) {
            const float t = float(i) / Samples;
            const float distance = Track::BiasedSqrMagnitude(position - track.GetPathPoint(ZPathPoint(t, path)));
            // Strictly less, so of several equally near samples the one with the lowest t is kept.
            if (distance < bestDistance) {
                bestDistance = distance;
                bestT = t;
            }
        }
        return bestT;
    }
};

TEST_F(TrackPaths, APathAddsAMirroredPointAtEachOpenEndAndTheNeighboursAcrossTheJoinOfAClosedOne) {
    const std::vector<Vec3> open = {{0, 0, 0}, {0, 0, 10}, {5, 0, 20}};
    const std::vector<Vec3> openPath = Track::MakePath(open);
    ASSERT_EQ(openPath.size(), 5u);
    // An open end is mirrored through its outer point: the first gap is 10 m along z, giving 0 -
    // 10 = -10, and the last step of (5, 0, 10) added to (5, 0, 20) gives (10, 0, 30).
    ExpectNear(openPath.front(), {0, 0, -10});
    ExpectNear(openPath.back(), {10, 0, 30});

    // First and last point are equal, which is what makes the path closed. The added front point
    // is then the next to last one, (0, 0, 10), and the added back point is the second one, (10,
    // 0, 0).
    const std::vector<Vec3> closed = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}};
    const std::vector<Vec3> closedPath = Track::MakePath(closed);
    ExpectNear(closedPath.front(), {0, 0, 10});
    ExpectNear(closedPath.back(), {10, 0, 0});
    // The spline leaves the join the way it arrives: equal steps just before and just after it.
    const Vec3 justBefore = Track::PointOnPath(closedPath, 0.999f) - Track::PointOnPath(closedPath, 1);
    // Both differences are taken as earlier point minus later point, so they can be compared
    // without a change of sign.
    const Vec3 justAfter = Track::PointOnPath(closedPath, 0) - Track::PointOnPath(closedPath, 0.001f);
    ExpectNear(justBefore, justAfter, 1e-3f);
}

TEST_F(TrackPaths, ACourseOfOneWaypointIsReportedAndStandsOnThatPoint) {
    engine::Object& root = *world.CreateObject("Stub");
    auto& track = *root.AddComponent<Track>();
    world.CreateObject("W", &root)->AddComponent<TrackWaypoint>()->GetObject().SetLocalPosition({3, 0, 4});
    // Has to exist before GenerateSimple runs, since the error is raised during that call.
    testsupport::ExpectedErrors errors;
    track.GenerateSimple();
    EXPECT_TRUE(errors.Contains("at least two waypoints"));
    ExpectNear(track.GetPathPoint(ZPathPoint(0.7f, 0)), {3, 0, 4});
    EXPECT_EQ(track.EstimatePoint({10, 0, 10}).idx, 0);
}

TEST_F(TrackPaths, TheParameterRunsEvenlyOverWaypointGapsWhateverTheirLength) {
    // The odd waypoints tell the two measures apart: waypoint 1 lies 10 or 20 m along, while a
    // parameter that ran evenly over distance would put t = 0.05 at 15 m.
    const Track& track = Course("Uneven");
    // Waypoint i lies at t = i / 20, though the gaps alternate 10 m and 20 m.
    for (int i = 0; i <= 20; ++i)
        ExpectNear(track.GetPathPoint(ZPathPoint(float(i) / 20, 0)),
                   track.waypoints[size_t(i)]->GetObject().WorldPosition(), 1e-3f);
    EXPECT_NEAR(track.GetPathPoint(ZPathPoint(0.5f, 0)).z, 150, 1e-3f) << "waypoint 10 of 300 m";
    EXPECT_NEAR(track.PathLength, 300, 0.5f);
}

TEST_F(TrackPaths, LookupPointsLieAboutEveryTenMetresOfEachPath) {
    struct Case {
        const char* course;
        float length;
        size_t points;
    } cases[] = {{"Straight", 3000, 300}, {"Uneven", 300, 30}};
    for (const Case& c : cases) {
        const Track& track = Course(c.course);
        EXPECT_NEAR(track.PathLength, c.length, c.length * 1e-3f) << c.course;
        // Summing the step in single precision may land one point either side of 1.
        EXPECT_NEAR(double(track.allPathsLookUp.size()), double(c.points), 1) << c.course;
        EXPECT_FLOAT_EQ(track.ZtoPathStepSize, 1.0f / float(c.points)) << c.course;
    }
}

TEST_F(TrackPaths, TheNearestPointMatchesAnExhaustiveSearchOnEveryShapeOfCourse) {
    const char* courses[] = {"Straight", "Curve", "Uneven", "Loop", "Branch"};
    // A generator of its own with a fixed seed, so each run probes the same positions.
    engine::RandomState scatter(3);
    for (const char* name : courses) {
        Track& track = Course(name);
        for (int i = 0; i < 40; ++i) {
            // Somewhere beside the road, within 12 m of a random point of the main path.
            const Vec3 onRoad = track.GetPathPoint(ZPathPoint(scatter.Value(), 0));
            const Vec3 position = onRoad + Vec3(scatter.Range(-12.0f, 12.0f), 0, scatter.Range(-12.0f, 12.0f));
            const ZPathPoint found = track.EstimatePoint(position);
            ASSERT_GE(found.idx, 0) << name;
            // Searches just the path that the estimate chose. Whether that was the right path is
            // left to the flyover test below.
            const float expectedT = BruteForceNearestT(track, found.idx, position);
            const float foundDistance = Track::BiasedSqrMagnitude(position - track.GetPathPoint(found));
            const float bestDistance =
                Track::BiasedSqrMagnitude(position - track.GetPathPoint(ZPathPoint(expectedT, found.idx)));
            // Distances are compared, not parameters, because two separate spots on a path can be
            // equally near. The roots bring the squared values back to a length before the
            // tolerance applies.
            EXPECT_NEAR(std::sqrt(foundDistance), std::sqrt(bestDistance), 0.05f)
                << name << " at " << position.x << ", " << position.z;
            EXPECT_EQ(track.lastEstimation, found);
        }
    }
}

TEST_F(TrackPaths, APositionOnTheFlyoverEstimatesOntoThePathAtItsOwnHeight) {
    Track& track = Course("Branch");
    ASSERT_EQ(track.allPaths.size(), 2u);
    // Both probes share x and z, in the stretch where the branch runs above the main path, so
    // height alone decides between index 0 and index 1.
    const ZPathPoint below = track.EstimatePoint({0, 0.5f, 170});
    EXPECT_EQ(below.idx, 0);
    EXPECT_NEAR(track.GetPathPoint(below).z, 170, 0.1f);
    const ZPathPoint above = track.EstimatePoint({0, 8.5f, 170});
    EXPECT_EQ(above.idx, 1);
    EXPECT_NEAR(track.GetPathPoint(above).y, 8, 0.2f);
}

TEST_F(TrackPaths, ABranchRunsFromItsRootThroughItsWaypointsToWhereItRejoins) {
    Track& track = *Spawn("Branch").GetComponent<Track>();
    track.LoadWaypoints();
    std::vector<engine::Vec2> areas;
    const std::vector<Track::PathArray> paths = track.GetPaths(&areas, false);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(track.ReverseLoopPointCache.at(paths[0]).size(), 21u) << "the branch adds nothing to the main path";
    const std::vector<Vec3>& branch = track.ReverseLoopPointCache.at(paths[1]);
    ASSERT_EQ(branch.size(), 8u) << "root, six branch waypoints, rejoin";
    ExpectNear(branch.front(), {0, 0, 100});
    ExpectNear(branch[1], {0, 3, 120});
    ExpectNear(branch.back(), {0, 0, 240});
    // The no-start stretch around W15 (0.6 of a gap to each side), then the branch from W5 to W12.
    ASSERT_EQ(areas.size(), 2u);
    // W15 is entry 15 of 20 gaps, so the stretch runs from (15 - 0.6) / 20 = 0.72 to (15 + 0.6) /
    // 20 = 0.78. The branch covers 0.25 to 0.6.
    EXPECT_FLOAT_EQ(areas[0].x, 14.4f / 20);
    EXPECT_FLOAT_EQ(areas[0].y, 15.6f / 20);
    EXPECT_FLOAT_EQ(areas[1].x, 5.0f / 20);
    EXPECT_FLOAT_EQ(areas[1].y, 12.0f / 20);
}

TEST_F(TrackPaths, OnlyWaypointsBelowAnotherWaypointAreSplitAndAnglesAreWrappedWhenLoaded) {
    engine::Object& root = Spawn("Branch");
    auto* main = root.Find("W5")->GetComponent<TrackWaypoint>();
    auto* branch = root.Find("W5/B2")->GetComponent<TrackWaypoint>();
    EXPECT_FALSE(main->IsSplit());
    EXPECT_TRUE(branch->IsSplit());
    root.Find("W5")->SetActive(false);
    EXPECT_TRUE(branch->IsSplit()) << "an inactive parent waypoint counts too";

    // Loading brings angles into the half turn either side of zero: 190 - 360 = -170 and -200 +
    // 360 = 160. W5 is switched off by now and B2 hangs below it, so this also shows that
    // LoadWaypoints reaches inactive waypoints.
    main->CameraAngleOffset = 190;
    branch->CameraAngleOffset = -200;
    auto& track = *root.GetComponent<Track>();
    track.LoadWaypoints();
    EXPECT_FLOAT_EQ(main->CameraAngleOffset, -170);
    EXPECT_FLOAT_EQ(branch->CameraAngleOffset, 160);
    EXPECT_EQ(branch->track.Get(), &track);
}

TEST_F(TrackPaths, PointQueriesClampTheirParameterAndGiveZeroWithoutAPath) {
    const Track& track = Course("Straight");
    // The second argument is added to t before clamping: 0.9 + 0.5 stops at 1, the end of the
    // course, and 0.1 - 0.5 stops at 0 in the next check.
    ExpectNear(track.GetPathPoint(ZPathPoint(0.9f, 0), 0.5f), {0, 0, 3000}, 1e-2f);
    ExpectNear(track.GetPathPoint(ZPathPoint(0.1f, 0), -0.5f), {0, 0, 0}, 1e-2f);
    ExpectNear(track.GetPathPoint(ZPathPoint(0.5f, -1)), {0, 0, 0});
    ExpectNear(track.GetPathTangent(ZPathPoint(0.5f, -1)), {0, 0, 0});
    ExpectNear(track.GetPathPointSpecial(ZPathPoint(0.5f, -1)), {0, 0, 0});
}

TEST_F(TrackPaths, CameraAnglesBlendTheShortWayRoundAndEndOnTheLastWaypoint) {
    engine::Object& root = Spawn("Uneven");
    auto& track = *root.GetComponent<Track>();
    std::vector<TrackWaypoint*> waypoints = root.GetComponentsInChildren<TrackWaypoint>();
    // The offsets are set between Spawn and Generate, so they are in place when the course is
    // built. Course() would have built the paths already.
    waypoints[10]->CameraAngleOffset = 170;
    waypoints[11]->CameraAngleOffset = -170;
    waypoints[20]->CameraAngleOffset = 45;
    waypoints[20]->CameraDistanceOffset = 4;
    track.Generate();
    // Between entries 10 and 11 of the 21 values (x = t * 21).
    const float angle = track.GetPathPointSpecial(ZPathPoint(10.5f / 21, 0)).y;
    // Halfway from 170 on to -170, which is 190, lies 180, whereas a plain average would give 0.
    // The sign is dropped because 180 and -180 are the same angle.
    EXPECT_NEAR(std::abs(angle), 180, 1e-3f) << "through 180, not through 0";
    // At t = 1 the position x is 21, one past the last entry, 20, so the query has to stay on the
    // last waypoint's values.
    const Vec3 last = track.GetPathPointSpecial(ZPathPoint(1, 0));
    EXPECT_FLOAT_EQ(last.y, 45);
    EXPECT_NEAR(last.x, 4, 1e-4f);
}

TEST_F(TrackPaths, TheCameraLeansIntoABendWithinItsLimitAndStaysCentredOnAStraight) {
    Track& straight = Course("Straight");
    // The probe stands 2 m beside the road, yet no lean may result, since the course ahead is
    // straight.
    straight.EstimatePoint({2, 0, 500});
    EXPECT_NEAR(straight.GetCameraOffset(10, false, 50, 60, *world.CreateObject("Cam")), 0, 1e-3f);

    Track& curve = Course("Curve");
    // Past z = 250 the road swings back toward -x: the course ahead lies to -x of the look-ahead point, which the
    // offset (a world x difference) gives as a positive lean.
    curve.EstimatePoint(curve.GetPathPoint(ZPathPoint(250.0f / 600, 0)));
    const float lean = curve.GetCameraOffset(100, false, 50, 60, *world.CreateObject("Cam"));
    EXPECT_GT(lean, 5);
    // The lean above came out at more than 5, so a limit of 3 has to cut it to exactly 3.
    EXPECT_FLOAT_EQ(curve.GetCameraOffset(3, true, 50, 60, *world.CreateObject("Cam")), 3);

    // Dropping the stored estimate leaves the camera nothing to work from, and the offset falls
    // back to 0 even in the bend.
    curve.ResetEstimations();
    EXPECT_FALSE(curve.LastEstimatedPosition());
    EXPECT_EQ(curve.GetCameraOffset(10, false, 50, 60, *world.CreateObject("Cam")), 0);
}

TEST_F(TrackPaths, ABuildlessTrackEstimatesTheStartOfItsMainPath) {
    engine::Object& root = Spawn("Straight");
    auto& track = *root.GetComponent<Track>();
    // The returned start point is a fallback and is not stored: lastEstimation keeps index -1, so
    // the track still counts as having no estimated position.
    EXPECT_EQ(track.EstimatePoint({0, 0, 500}), ZPathPoint(0, 0));
    EXPECT_EQ(track.lastEstimation, ZPathPoint(0, -1));
    EXPECT_FALSE(track.LastEstimatedPosition());
    EXPECT_EQ(track.GetCameraOffset(10, false, 50, 60, root), 0);
}

TEST_F(TrackPaths, AmongEquallyNearLookupPointsTheFirstSeedsTheSearch) {
    // A hairpin whose two legs pass 10 m either side of the probe, with a table of two equally near entries, one
    // on each leg: the search settles on the leg of whichever entry comes first (the spline bulges a little past
    // the legs of so tight a turn).
    engine::Object& root = *world.CreateObject("Hairpin");
    auto& track = *root.AddComponent<Track>();
    const Vec3 points[] = {{-10, 0, 0}, {-10, 0, 100}, {10, 0, 100}, {10, 0, 0}};
    for (const Vec3& point : points) {
        engine::Object& waypoint = *world.CreateObject("W", &root);
        waypoint.SetLocalPosition(point);
        waypoint.AddComponent<TrackWaypoint>();
    }
    track.GenerateSimple();
    const Vec3 probe{0, 0, 20};
    // Both entries carry the probe's own position, so their distances tie at zero. With three
    // gaps, t = 0.1 falls 0.3 into the first leg at x = -10, and t = 0.9 falls 0.7 into the last
    // one at x = 10.
    const Track::LookUpPoint outbound{probe, ZPathPoint(0.1f, 0)};
    const Track::LookUpPoint inbound{probe, ZPathPoint(0.9f, 0)};
    // Replaces the table that GenerateSimple built, so this has to come after it. Swapping the two
    // entries is the sole change between the two searches.
    track.allPathsLookUp = {outbound, inbound};
    EXPECT_NEAR(track.GetPathPoint(track.EstimatePoint(probe)).x, -10, 0.5f);
    track.allPathsLookUp = {inbound, outbound};
    EXPECT_NEAR(track.GetPathPoint(track.EstimatePoint(probe)).x, 10, 0.5f);
}

// Measured here: the time one nearest-point search takes on the 3 km course (300 lookup points).
TEST_F(TrackPaths, ANearestPointSearchOnAThreeKilometreCourseTakesWellUnderAMillisecond) {
    Track& track = Course("Straight");
    constexpr int Calls = 2000;
    const auto begin = std::chrono::steady_clock::now();
    float sum = 0;
    // The index doubles as the z position, so the probes move from 0 to 1999 m along the course, 1
    // m beside its middle. Summing the results and checking the sum keeps the calls from being
    // optimised away.
    for (int i = 0; i < Calls; ++i)
        sum += track.EstimatePoint({1, 0, float(i)}).t;
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count() / Calls;
    RecordProperty("EstimatePointMicroseconds", std::to_string(micros));
    std::printf("EstimatePoint: %.2f us per call\n", micros);
    EXPECT_GT(sum, 0);
    // The bound is 1000 microseconds, one millisecond per call, averaged over all 2000 calls, so a
    // single slow call hardly moves it.
    EXPECT_LT(micros, 1000);
}

} // namespace
