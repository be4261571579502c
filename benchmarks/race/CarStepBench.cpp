// What the race's cars cost: two computer-driven cars on a walled course, one world frame per iteration (their
// physics step, the solver, their frame step), and one car's driving-model step alone.
#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/math/Rotation.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/CarSettings.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "race/car/Car.h"
#include "race/track/Track.h"
#include "race/track/TrackWaypoint.h"
#include "raceui/CoreDrivingUI.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using engine::Vec3;

// 300 warm-up frames advance the world by 300 * 0.02 = 6 s, and 1500 measured ones by another 30
// s.
constexpr float Step = 0.02f;
constexpr float CourseLength = 3000;
constexpr float Spacing = 10;
// Measured from the centre line to the middle of a wall. Walls are 1 wide, so their inner faces
// stand 9.5 from the centre.
constexpr float RoadHalfWidth = 10;

/// A gently winding course of waypoints every 10 m with ground tiles and walls on both sides.
struct Course {
    Course() {
        assets =
            &world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
        auto& physics = engine::PhysicsSystem::Of(world);
        groundLayer = physics.LayerIndex("Ground");
        sideLayer = physics.LayerIndex("Side");
        carLayer = physics.LayerIndex("Car");
        // The settings are static and outlive the course, so a later course reuses what the first
        // one loaded. They must exist before AddCar, which dereferences them to build the card.
        if (!Game::metaGame) Game::metaGame = schema::MetaGame::LoadDefaultValues(*assets);
        world.CreateObject("HUD")->AddComponent<CoreDrivingUI>();

        engine::Object& trackObject = *world.CreateObject("Track");
        std::vector<Vec3> points;
        // Multiples of 10 are exact in a float, so the end point is included: 0 to 3000 gives 301
        // points.
        for (float z = 0; z <= CourseLength; z += Spacing)
            points.push_back(Vec3(std::sin(z / 150) * 40, 0, z));
        for (size_t index = 0; index < points.size(); ++index) {
            engine::Object& waypoint = *world.CreateObject("Waypoint", &trackObject);
            waypoint.SetLocalPosition(points[index]);
            waypoint.AddComponent<TrackWaypoint>();
            engine::Object& ground = *world.CreateObject("Ground");
            ground.Layer = groundLayer;
            // The tile is 1 thick, so lowering its centre by 0.5 puts the driving surface at y =
            // 0. Tiles are 20 long at a spacing of 10, so neighbours overlap and leave no gap.
            ground.SetLocalPosition(points[index] - Vec3(0, 0.5f, 0));
            ground.AddComponent<engine::BoxCollider>()->SetSize(Vec3(60, 1, 20));
            // The last point has no successor to aim at: 301 points give 300 segments and 600
            // walls.
            if (index + 1 == points.size()) continue;
            const Vec3 along = points[index + 1] - points[index];
            // The points all lie at y = 0, so this is a horizontal unit vector; for a segment
            // along +z it is +x.
            const Vec3 side = glm::cross(engine::Axis::Up, glm::normalize(along));
            for (float sign : {-1.0f, 1.0f}) {
                engine::Object& wall = *world.CreateObject("Wall");
                wall.Layer = sideLayer;
                wall.SetLocalPosition((points[index] + points[index + 1]) * 0.5f + side * sign * RoadHalfWidth +
                                      Vec3(0, 1, 0));
                wall.SetLocalRotation(engine::LookRotation(along));
                // The extra metre carries each wall 0.5 past both ends of its segment, which
                // covers the joints where the course bends.
                wall.AddComponent<engine::BoxCollider>()->SetSize(Vec3(1, 2, glm::length(along) + 1));
            }
        }
        // Generated only once every waypoint is a child of the track object.
        track = trackObject.AddComponent<Track>();
        track->GenerateSimple();
        start = points.front();
    }

    // Requires the track built by the constructor. The returned reference points into the world,
    // so it is valid only while the course lives.
    Car& AddCar(int slot, Vec3 offset) {
        engine::Object& root = *world.CreateObject("Car");
        root.Layer = carLayer;
        root.SetLocalPosition(start + offset);
        auto* body = root.AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        body->SetFrozen(engine::PhysicsAxes::None, engine::PhysicsAxes::X | engine::PhysicsAxes::Z);
        auto* collider = root.AddComponent<engine::BoxCollider>();
        collider->SetCenter(Vec3(0, 0.75f, 0));
        // Centred at 0.75 and 1.2 high, the box spans y = 0.15 to 1.35 and starts clear of the
        // ground.
        collider->SetSize(Vec3(2, 1.2f, 4.5f));
        collider->SetMaterial(0, 0);
        auto child = [&](const char* name, Vec3 local) {
            engine::Object* made = world.CreateObject(name, &root);
            made->SetLocalPosition(local);
            return engine::Ref<engine::Object>(made);
        };
        auto* car = root.AddComponent<Car>();
        for (bool highest : {false, true}) {
            const std::string name = CarSettings::ResourceName("ROOKIE", highest);
            (highest ? car->carSettingsMax : car->carSettingsMin) =
                engine::Asset<CarSettings>(name, assets->Load<CarSettings>(name));
        }
        car->body = engine::Ref<engine::Rigidbody>(body);
        car->CarCollider = engine::Ref<engine::Collider>(collider);
        car->controlIndicator = child("controlIndicator", Vec3(0, 0.5f, 1));
        car->CenterOfMass = child("CenterOfMass", Vec3(0, 0.3f, 0));
        car->Visuals = child("Visuals", Vec3(0));
        car->CarNose = child("CarNose", Vec3(0, 0, 2.2f));
        car->AI = true;
        car->track = engine::Ref<Track>(track);
        // This advances the whole world, so adding a second car also drives the first one a frame
        // further.
        world.Frame(Step);
        car->Init(slot);
        car->Assign(std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame));
        return *car;
    }

    // Owns the objects and assets that the raw pointers below refer to.
    engine::World world;
    engine::Assets* assets = nullptr;
    Track* track = nullptr;
    Vec3 start{0.0f};
    int groundLayer = 0;
    int sideLayer = 0;
    int carLayer = 0;
};

void RaceTwoCarsFrame(benchmark::State& state) {
    Course course;
    // The cars start 6 apart between centres; being 2 wide, they have 4 between them.
    Car& player = course.AddCar(0, Vec3(-3, 0, 0));
    Car& opponent = course.AddCar(1, Vec3(3, 0, 0));
    for (int frame = 0; frame < 300; ++frame)
        course.world.Frame(Step);
    for ([[maybe_unused]] auto _ : state) {
        course.world.Frame(Step);
        benchmark::DoNotOptimize(player.DistanceTraveled + opponent.DistanceTraveled);
    }
}
// A fixed count keeps both cars racing on the course for the whole measurement.
BENCHMARK(RaceTwoCarsFrame)->Unit(benchmark::kMicrosecond)->Iterations(1500);

void CarPhysicsStep(benchmark::State& state) {
    Course course;
    Car& car = course.AddCar(1, Vec3(0));
    for (int frame = 0; frame < 300; ++frame)
        course.world.Frame(Step);
    // No world frame runs between iterations, so the solver's work stays out of the figure.
    for ([[maybe_unused]] auto _ : state)
        car.OnPhysicsStep();
}
// The library chooses the iteration count here, since repeating the step does not advance the
// world.
BENCHMARK(CarPhysicsStep)->Unit(benchmark::kMicrosecond);

} // namespace
