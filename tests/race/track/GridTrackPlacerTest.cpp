/*
 * Runs a GridTrackPlacer around the Curve course and checks that the pieces keep their distance
 * and that a repeated run gives the same result. Place leaves its copies under the holder object,
 * and Placed reads their positions back in child order.
 */
#include "TrackFixture.h"

#include "engine/scene/Object.h"
#include "meta/debug/GridTrackPlacer.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

class GridPlacer : public tracktest::TrackFixture {};

std::vector<glm::vec3> Placed(engine::Object& holder) {
    std::vector<glm::vec3> points;
    for (engine::Object* child : holder.Children())
        points.push_back(child->WorldPosition());
    return points;
}

TEST_F(GridPlacer, SurroundsTheCourseOnceAndASecondRunPlacesTheSameCopies) {
    Track& track = *Spawn("Curve").GetComponent<Track>();
    engine::Object* holder = world.CreateObject("Pieces");
    engine::Object* piece = world.CreateObject("Piece");
    auto* placer = piece->AddComponent<GridTrackPlacer>();
    placer->tracks = {engine::Ref<Track>(&track)};
    placer->parent = engine::Ref<engine::Object>(holder);
    placer->PieceOffset = {8, 0, 8};
    placer->step = 0.05f;

    const int occupied = placer->Place();
    const std::vector<glm::vec3> first = Placed(*holder);
    ASSERT_FALSE(first.empty());
    world.Frame(1.0f / 60.0f); // The copies' placer components go at the end of the frame.
    EXPECT_EQ(size_t(occupied), first.size() + 1) << "the placer's own place counts";
    for (size_t a = 0; a < first.size(); ++a) {
        EXPECT_EQ(holder->Children()[a]->GetComponent<GridTrackPlacer>(), nullptr);
        EXPECT_FLOAT_EQ(first[a].y, 0.0f);
        // The pieces have an offset of 8 m, so two copies closer than half of that would be
        // crowding one place.
        for (size_t b = a + 1; b < first.size(); ++b)
            EXPECT_GE(glm::distance(first[a], first[b]), 4.0f);
    }
    EXPECT_EQ(placer->Place(), occupied);
    // Positions and order must match exactly; a second run that added to the first would already
    // fail on the length of the list.
    EXPECT_EQ(Placed(*holder), first);
}

} // namespace
