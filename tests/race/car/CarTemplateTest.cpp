/*
 * Spawns two car templates and lets the computer drive each along a bending, walled course,
 * checking its time, its height and that its position stays finite. Unlike
 * CarTrackFixture::AddCar, it takes the body and the car's own parts from the template and adds
 * only the track, the AI flag and the card. The order is the same as there: references, one frame,
 * Init, Assign.
 */
#include "CarTrackFixture.h"

#include "core/Game.h"
#include "engine/assets/Templates.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "model/Card.h"
#include "race/car/Car.h"
#include "race/track/Track.h"

#include <boost/describe/enum_from_string.hpp>
#include <gtest/gtest.h>

#include <cmath>

// The shipped car templates, as the race spawns them, drive the test course on their own.
TEST(CarTemplates, TheSlowestAndTheFastestShippedCarsDriveTheCourse) {
    struct Case {
        const char* car;
        int level;
    };
    // A failed ASSERT leaves the whole test, so the second car is then not tried.
    for (const Case& tried : {Case{"FORTRESS", 1}, Case{"SHENGUANG", 99}}) {
        SCOPED_TRACE(tried.car);
        CarTrackFixture fixture;
        engine::RenderWorld::Install(fixture.world, engine::graphicstest::SharedGraphicsPointer());
        engine::Templates templates(fixture.world, *fixture.assets);
        fixture.LayCourse({90, -90, 60}, 40, 200);
        engine::Object* root = templates.Spawn(std::string("Car/") + tried.car);
        ASSERT_NE(root, nullptr);
        Car* car = root->GetComponent<Car>();
        ASSERT_NE(car, nullptr);
        root->SetLocalPosition(fixture.centreLine.front());
        root->SetLocalRotation(engine::LookRotation(fixture.centreLine[1] - fixture.centreLine[0]));
        car->track = engine::Ref<Track>(fixture.track);
        car->AI = true;
        auto type = schema::MetaGame::ECard(0);
        ASSERT_TRUE(boost::describe::enum_from_string(tried.car, type));
        auto card = std::make_shared<Card>(type, *Game::metaGame);
        card->level = tried.level;
        fixture.world.Frame(CarTrackFixture::Step);
        car->Init(1);
        car->Assign(card);
        ASSERT_GT(car->GroundLayerMask, 0u) << "the template's car finds the ground";
        // The course is about 968 m: four straights of 200 m and arcs of 63, 63 and 42 m. A car
        // that gets stuck returns about 90, which the limit of 60 turns into a failure.
        const float seconds = fixture.RunUntilPast(*car, 0.99f, 90);
        EXPECT_LT(seconds, 60) << "it reaches the end of the course";
        const engine::Vec3 position = car->body->Position();
        EXPECT_TRUE(std::isfinite(position.x + position.z));
        EXPECT_NEAR(position.y, 0, 0.05f);
        std::printf("%s level %d: course in %.1f s\n", tried.car, tried.level, seconds);
    }
}
