/*
 * Checks what a car shows while it drives: tyre smoke, tyre marks, wheel rotation, the ghost look
 * and the garage smoke preview. Each test gets a fresh course and race, builds its cars through
 * MakeCar and then writes drift, boost or surface state straight into the car. Most tests call
 * ProcessEffects or ProcessWheels by hand and read the result at once, before another world step
 * can change it. The ghost and garage tests also step the world after their requests.
 */
#include "CarTrackFixture.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Templates.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/graphics/components/MeshRenderer.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "model/SkinData.h"
#include "race/ZoneRace.h"
#include "race/car/Car.h"
#include "race/effects/BetterTrail.h"
#include "race/effects/CarToRoadEffects.h"
#include "race/effects/TireSmoke.h"

#include <gtest/gtest.h>

using engine::Vec3;

namespace {

/// A car on the test course with the parts its effects drive: four wheels, a painted body, a trail and the road
/// box, and the smoke of its appearance record.
class CarLooks : public testing::Test {
protected:
    CarLooks() {
        // The render world goes in first: Shaders() reaches the shader library through
        // RenderWorld::Current(), so MakeCar could not build its paint material without it.
        engine::RenderWorld::Install(course.world, engine::graphicstest::SharedGraphicsPointer());
        course.world.Set(std::make_shared<engine::Templates>(course.world, *course.assets));
        course.LayCourse({}, 50, 200);
        // The race has to exist before the first car, because MakeCar writes the car of slot 0
        // into race->playerCar.
        race = course.world.CreateObject("Race")->AddComponent<ZoneRace>();
    }

    // Slots stand 5 m apart along x, and slot 0 becomes the race's player car. The body, wheels,
    // trail and road box are attached before SetAdditionalData applies the appearance, and three
    // steps run before the car is returned. A test that needs an exact drift or timer value must
    // therefore set it after this call.
    Car& MakeCar(int slot, std::string smoke = "WhiteSmoke") {
        Car& car = course.AddCar("ROOKIE", 1, slot, true, Vec3(slot * 5.0f, 0, 0));
        engine::Object& visuals = *car.Visuals;
        engine::Object* body = course.world.CreateObject("CarBody", &visuals);
        auto* paint = body->AddComponent<engine::MeshRenderer>();
        paint->SetMesh(engine::Primitives::Box(Vec3(2, 1, 4)));
        paint->SetSharedMaterial(std::make_shared<engine::Material>(Shaders().Find("FastLightingCarPaint")));
        car.CarBody = body;
        car.MainBodyRenderer = paint;
        // The first two spots are the front axle (z 1.4), the last two the back axle (z -1.4),
        // each with the negative x side first. CarBackWheels[1] is thus the wheel at x 0.9.
        const Vec3 wheelSpots[] = {
            {-0.9f, 0.35f, 1.4f}, {0.9f, 0.35f, 1.4f}, {-0.9f, 0.35f, -1.4f}, {0.9f, 0.35f, -1.4f}};
        for (int index = 0; index < 4; ++index) {
            engine::Object* wheel = course.world.CreateObject("Wheel" + std::to_string(index), &visuals);
            wheel->SetLocalPosition(wheelSpots[index]);
            auto* tyre = wheel->AddComponent<engine::MeshRenderer>();
            tyre->SetMesh(engine::Primitives::Box(Vec3(0.3f, 0.7f, 0.7f)));
            // Tyres start on the very material object the body uses, so the ghost test can tell
            // that the two were given different render queues.
            tyre->SetSharedMaterial(paint->SharedMaterials().front());
            (index < 2 ? car.CarFrontWheels : car.CarBackWheels).emplace_back(wheel);
        }
        engine::Object* trailObject = course.world.CreateObject("Trail", &car.GetObject());
        // The object stays inactive until pointCount is set, so the trail first becomes active
        // with its 400 points configured.
        trailObject->SetActive(false);
        auto* trail = trailObject->AddComponent<BetterTrail>();
        trail->pointCount = 400;
        car.trails = {engine::Ref<BetterTrail>(trail)};
        trailObject->SetActive(true);
        engine::Object* box = course.world.CreateObject("SSR", &car.GetObject());
        car.SSR = engine::Ref<CarToRoadEffects>(box->AddComponent<CarToRoadEffects>());
        if (slot == 0) race->playerCar = engine::Ref<Car>(&car);
        UserAdditionalData appearance;
        appearance.smoke = std::move(smoke);
        car.SetAdditionalData(appearance);
        course.Run(3);
        return car;
    }

    engine::ShaderLibrary& Shaders() { return engine::RenderWorld::Current()->GetGraphics().Shaders(); }
    // Looks at the first particle system of the first smoke. Both at() calls throw on an empty
    // list, so absent smoke fails the test instead of reading out of range.
    static float Emission(const std::vector<engine::Ref<TireSmoke>>& smokes) {
        return smokes.at(0)->particles.at(0)->RateMultiplier();
    }

    CarTrackFixture course;
    // Owned by the course's world, like the other objects created there.
    ZoneRace* race = nullptr;
};

TEST_F(CarLooks, ItsShadersCompileInEveryVariant) {
    for (const char* name :
         {"FastLightingCarPaint", "Custom/FastLightingShaderCarPaintTransparent", "Trail", "RoadBox"}) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(Shaders().Find(name)->WarmUpAll());
    }
}

TEST_F(CarLooks, AnUnknownSmokeFallsBackToTheFirstOneAtTheFrontWheelsAndEachBackWheel) {
    for (const std::string asked : {"NoSuchSmoke", ""}) {
        Car& car = MakeCar(0, asked);
        ASSERT_EQ(car.LeftDriftParticles.size(), 1u) << asked;
        EXPECT_EQ(car.RightDriftParticles.size(), 1u);
        EXPECT_EQ(car.BackDriftParticles.size(), 2u);
        EXPECT_EQ(car.LeftDriftParticles[0]->Variant.InstanceName, Game::settings().Smokes().front()->SmokeName);
        // Position is compared in two parts: x and z must match the wheel, while the height must
        // match the car's origin, since the smoke sits on the road and not at the hub, 0.35 m up.
        const Vec3 wheel = car.CarBackWheels[1]->WorldPosition();
        const Vec3 smoke = car.BackDriftParticles[1]->GetObject().WorldPosition();
        EXPECT_NEAR(glm::distance(Vec3(wheel.x, 0, wheel.z), Vec3(smoke.x, 0, smoke.z)), 0.0f, 1e-4f);
        EXPECT_NEAR(smoke.y, car.GetObject().WorldPosition().y, 1e-4f) << "lowered to the road";
        // The next pass puts its own car in slot 0, so this one is destroyed and a step run first.
        course.world.Destroy(car.GetObject());
        course.Run(1);
    }
}

TEST_F(CarLooks, SmokeRisesFromTheWheelsOnTheOutsideOfASlideOnceItIsHardEnough) {
    Car& car = MakeCar(0, "GoldSmoke");
    // The expected rate is (sqrt(drift) - 0.4) / 0.6, held at zero from below. Drift 0.16 has root
    // 0.4 and gives exactly 0, 0.64 has root 0.8 and gives about 0.67, and 1 gives the full rate.
    struct Case {
        float drift;
        bool left;
        float front; ///< Smoke at the front wheel on the outside of the slide.
    } cases[] = {{0.1f, true, 0}, {0.16f, false, 0}, {0.64f, true, (0.8f - 0.4f) / 0.6f}, {1, false, 1}};
    for (const Case& c : cases) {
        car.sideDrift = c.drift;
        car.driftingLeft = c.left;
        car.ProcessEffects(0.5f);
        // Sliding left puts the right wheel on the outside, and the other way round.
        const auto& outside = c.left ? car.RightDriftParticles : car.LeftDriftParticles;
        const auto& inside = c.left ? car.LeftDriftParticles : car.RightDriftParticles;
        EXPECT_NEAR(Emission(outside), c.front, 1e-5f) << c.drift;
        EXPECT_EQ(Emission(inside), 0.0f) << c.drift;
        // The back smoke follows the same rate whichever way the car slides, so it is also zero in
        // the two cases at or below the threshold.
        EXPECT_NEAR(Emission(car.BackDriftParticles), c.front, 1e-5f) << "the back always smokes";
    }
    EXPECT_EQ(car.LeftDriftParticles[0]->particles.size(), 2u) << "gold smoke glints too";
}

TEST_F(CarLooks, TimeInTheIdealDriftBandBuildsUpAndLeavingItStartsOver) {
    Car& car = MakeCar(0);
    // MakeCar has already run a few steps, so the timer is cleared to start from a known value.
    car.CorrectDriftTime = 0;
    car.sideDrift = 0.49f; // square root 0.7: in the band
    for (int frame = 0; frame < 30; ++frame)
        car.ProcessEffects(0.5f);
    EXPECT_GT(car.CorrectDriftTime, 0.0f);
    car.sideDrift = 0.81f; // 0.9: still smoking, out of the band
    car.ProcessEffects(0.5f);
    EXPECT_EQ(car.CorrectDriftTime, 0.0f);
}

TEST_F(CarLooks, NoSurfaceThatForbidsMarksGetsThemEvenWhileBoosting) {
    Car& car = MakeCar(0);
    car.driftEndBoostTimer = 1;
    car.DisabledTiremarks = 0;
    car.ProcessEffects(0.5f);
    EXPECT_TRUE(car.trails[0]->enabled());
    EXPECT_GT(car.trails[0]->Boosted, 0.0f);
    // Any set bit stands for a surface without marks here. The test leaves the boost timer alone,
    // so this call shows the surface ruling over the boost.
    car.DisabledTiremarks = 1u << 3;
    car.ProcessEffects(0.5f);
    EXPECT_FALSE(car.trails[0]->enabled());
}

TEST_F(CarLooks, WheelsKeepTurningAtAStandstill) {
    Car& car = MakeCar(0);
    car.body->SetVelocity(Vec3(0));
    const float before = car.wheelForwardRotation;
    car.ProcessWheels();
    // The angle may wrap at 360 between the two readings: from 350 to 5 the difference is -345,
    // and adding 360 before fmod gives the true 15 degrees.
    const float turned = std::fmod(car.wheelForwardRotation - before + 360.0f, 360.0f);
    // With zero velocity the wheel still turns at 900 degrees a second, which is 18 degrees in a
    // step of 0.02 s.
    EXPECT_NEAR(turned, 900.0f * engine::Time::DeltaTime(), 1e-3f);
    const float steer = car.CarFrontWheels[0]->LocalEulerAngles().y;
    // Euler angles may come back in the range 0 to 360, where a steer of -50 reads as 310, so both
    // ends of the range are accepted.
    EXPECT_TRUE(steer <= 50.0f || steer >= 310.0f) << "within the steering lock: " << steer;
}

TEST_F(CarLooks, AGhostTurnsSeeThroughLosesItsMarksAndFadesAsItNearsThePlayer) {
    Car& player = MakeCar(0);
    Car& ghost = MakeCar(1);
    ghost.SetGhostLayer();
    course.Run(2);
    EXPECT_FALSE(ghost.trails[0]->GetObject().ActiveSelf());
    EXPECT_FALSE(ghost.SSR->GetObject().ActiveSelf());
    for (const auto& smoke : ghost.BackDriftParticles)
        EXPECT_FALSE(smoke->particles.at(0)->Enabled()) << "its particles are off";
    const engine::MeshRenderer* paint = ghost.MainBodyRenderer.Get();
    EXPECT_EQ(paint->SharedMaterials().front()->GetShader()->Name(), "Custom/FastLightingShaderCarPaintTransparent");
    EXPECT_EQ(paint->ShadowCasting, engine::ShadowMode::Off);
    const auto* tyre = ghost.CarFrontWheels[0]->GetComponent<engine::MeshRenderer>();
    EXPECT_GT(tyre->SharedMaterials().front()->RenderQueue(), paint->SharedMaterials().front()->RenderQueue())
        << "wheels draw after the see-through body";
    EXPECT_EQ(player.MainBodyRenderer->SharedMaterials().front()->GetShader()->Name(), "FastLightingCarPaint")
        << "the player's car keeps its paint";

    engine::ShaderGlobals& globals = engine::RenderWorld::Current()->GetGraphics().Globals();
    // Alpha is 0.02 + 0.48 * t * t, where t is the distance divided by 25 m and capped at 1. At
    // 12.5 m t is 0.5, which gives 0.14; from 25 m on it stays at 0.5.
    struct Case {
        float apart;
        float alpha;
    } cases[] = {{0, 0.02f}, {12.5f, 0.02f + 0.48f * 0.25f}, {25, 0.5f}, {60, 0.5f}};
    for (const Case& c : cases) {
        ghost.GetObject().SetWorldPosition(player.GetObject().WorldPosition() + Vec3(c.apart, 0, 0));
        ghost.ProcessEffects(0.5f);
        // The fade is a shader global and not a material value, so it is read from the globals
        // right after the ghost's own ProcessEffects.
        EXPECT_NEAR(globals.GetFloat("GhostAlpha"), c.alpha, 1e-4f) << c.apart << " m apart";
    }
}

TEST_F(CarLooks, TheNewestGaragePuffWinsAndEndsAfterThePreviewTime) {
    Car& car = MakeCar(0);
    car.Inited = false; // as in the garage: a preview, not a racing car
    car.PuffSmoke("BlueSmoke");
    car.PuffSmoke("RedSmoke");
    car.PuffSmoke("GreenSmoke");
    EXPECT_EQ(car.puffingSmoke, "BlueSmoke") << "the first is being set up";
    const float preview = Game::settings().previewSmokeTime;
    float waited = 0;
    // The one second limit ends the loop if the last request never takes over; the assertion after
    // it then reports the failure.
    while (car.puffingSmoke != "GreenSmoke" && waited < 1) {
        course.Run(1);
        waited += CarTrackFixture::Step;
    }
    ASSERT_EQ(car.puffingSmoke, "GreenSmoke") << "the red request gave up, the blue puff stopped";
    course.Run(3);
    ASSERT_FALSE(car.BackDriftParticles.empty());
    EXPECT_TRUE(car.LeftDriftParticles.empty()) << "the preview smokes only behind";
    EXPECT_EQ(car.BackDriftParticles[0]->Variant.InstanceName, "GreenSmoke_preview");
    EXPECT_EQ(Emission(car.BackDriftParticles), 1.0f);
    // The cast drops a fraction of a step, so two extra steps make sure the whole preview time has
    // passed.
    course.Run(int(preview / CarTrackFixture::Step) + 2);
    EXPECT_EQ(car.puffingSmoke, "");
    // The smoke object is still there with its rate at zero; had it been removed, Emission would
    // throw.
    EXPECT_EQ(Emission(car.BackDriftParticles), 0.0f);
}

} // namespace
