#include "engine/assets/Assets.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The finish line is seen from the high race camera: a chequered band flat on the drivable road, a gate whose posts
// stand clear of a four-lane traffic road, a banner centred on its own origin (its animation swells it in place) and
// the pennants a win raises above the banner.
TEST(FinishLineLook, TheBandLiesOnTheRoadAndTheGateClearsTheTrafficLanes) {
    engine::World world;
    engine::Assets& assets =
        world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
    for (const char* name : {"finish/Line", "finish/Pillars", "finish/Banner", "finish/Flags"}) {
        SCOPED_TRACE(name);
        const std::shared_ptr<engine::Mesh> mesh = assets.Load<engine::Mesh>(name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_GT(mesh->TriangleCount(), 0);
        EXPECT_LT(mesh->TriangleCount(), 400) << "a prop of the low-poly world";
    }
    const engine::Bounds band = assets.Load<engine::Mesh>("finish/Line")->LocalBounds();
    EXPECT_NEAR(band.Size().x, 20.0f, 0.01f) << "across the drivable road";
    EXPECT_LT(band.Max().y, 0.1f) << "painted on it";
    const engine::Bounds posts = assets.Load<engine::Mesh>("finish/Pillars")->LocalBounds();
    // The outer traffic lanes end 15.75 m from the middle; the posts (0.8 m, on 1.6 m feet) stand beyond them.
    EXPECT_GT(posts.Size().x - 2 * 1.6f, 2 * 15.75f) << "the posts stand outside the four traffic lanes";
    EXPECT_GT(posts.Max().y, 8.0f) << "and hold the banner at 8 m";
    const engine::Bounds banner = assets.Load<engine::Mesh>("finish/Banner")->LocalBounds();
    EXPECT_NEAR(banner.Center.y, 0.0f, 0.2f);
    EXPECT_NEAR(banner.Center.x, 0.0f, 0.01f);
}

} // namespace
