/*
 * Builds a zone with bounce light and clouds switched on, then examines the hidden ground copy
 * that comes with it. The builder is filled in while its object is inactive, and activating it
 * produces the "Ground Bounce" child. Rays limited to that child's layer then hit the copy, and
 * the texture coordinate of each hit picks a pixel of the colour map to compare with the road
 * colour.
 */
#include "engine/graphics/GraphicsTestSupport.h"

#include "engine/assets/Assets.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "race/track/TrackWaypoint.h"
#include "render/GroundBounceLight.h"
#include "render/zone/ZoneBuilder.h"
#include "render/zone/ZoneDescription.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Sums the differences of red, green and blue and ignores alpha. Against the limit of 0.1 used
// below, 0.03 off in each channel (0.09) passes and 0.04 (0.12) does not.
float Distance(Color32 painted, Color expected) {
    const Color seen = painted.ToColor();
    return std::abs(seen.R - expected.R) + std::abs(seen.G - expected.G) + std::abs(seen.B - expected.B);
}

TEST(ZoneBounceGround, TheHiddenGroundCopyIsPaintedWithTheGroundAsSeenFromAboveAndOnlyRaysFindIt) {
    Time::Reset();
    World world;
    Assets& assets = world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
    RenderWorld::Install(world, graphicstest::SharedGraphicsPointer());
    Object* zone = world.CreateObject("World");
    // Activation must come after the four builder fields are set, since the child looked up below
    // depends on them.
    zone->SetActive(false);
    auto* builder = zone->AddComponent<ZoneBuilder>();
    builder->Description = Asset<ZoneDescription>("zones/Zone4", assets.Load<ZoneDescription>("zones/Zone4"));
    builder->Material = Asset<Material>("materials/world/Scenery", assets.Load<Material>("materials/world/Scenery"));
    builder->Bounce = 0.7f;
    builder->Clouds = 0.5f;
    zone->SetActive(true);

    Object* sheet = zone->Find("Ground Bounce");
    ASSERT_NE(sheet, nullptr);
    const int layer = assets.Layer(Value(std::string("GroundBounceLight")));
    EXPECT_EQ(sheet->Layer, layer);
    auto* bounce = sheet->GetComponent<GroundBounceLight>();
    ASSERT_NE(bounce, nullptr);
    EXPECT_TRUE(bounce->Enabled());
    EXPECT_EQ(bounce->LightOverburn, 0.7f);
    ASSERT_TRUE(bounce->tex && bounce->cloudTex) << "a colour map and, with clouds, a cloud mask";
    EXPECT_FALSE(sheet->GetComponent<MeshRenderer>()->Enabled()) << "never drawn";

    PhysicsSystem& physics = PhysicsSystem::Of(world);
    // No simulation step has run, so the transforms are synchronised by hand before rays are cast.
    physics.SyncTransforms();
    const ZoneDescription& description = *builder->Description;
    int onRoad = 0;
    int checked = 0;
    // The middle of the road at every waypoint of the first course, between the lane markings.
    for (TrackWaypoint* waypoint : zone->GetComponentsInChildren<TrackWaypoint>()) {
        if (++checked > 40) break;
        const glm::vec3 point = waypoint->GetObject().WorldPosition() + waypoint->GetObject().Right() * 2.0f;
        // The mask holds one bit, the copy's layer, so the road above cannot stop a ray that
        // starts 50 m over it.
        const auto hit = physics.CastRay(point + glm::vec3(0, 50, 0), {0, -1, 0}, 500.0f, 1u << uint32_t(layer));
        ASSERT_TRUE(hit) << "the copy lies under all of the zone";
        EXPECT_LT(hit->Point.y, point.y) << "and under the road";
        // Texture coordinates are scaled to pixels and truncated: 0.25 on a map 512 wide reads
        // column 128.
        const Color32 colour = bounce->tex->Readable()->Pixel(int(hit->TexCoord.x * float(bounce->tex->Width())),
                                                              int(hit->TexCoord.y * float(bounce->tex->Height())));
        if (Distance(colour, description.Look.Road) < 0.1f) ++onRoad;
    }
    // Integer arithmetic: a checked of 41 gives a bound of 30, so 31 matches are needed. With no
    // waypoints at all, 0 > 0 fails.
    EXPECT_GT(onRoad, checked * 3 / 4) << "the colour map shows the road where the road is";
    const int groundLayer = assets.Layer(Value(std::string("Ground")));
    EXPECT_FALSE(physics.Physics().Layers().Collides(layer, groundLayer)) << "nothing drives on the copy";
}

} // namespace
