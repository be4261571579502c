/*
 * Measures physics steps for one car pushed along a road between 200 static boxes: alone, with the
 * car's queries added, and with the road built from scene objects. The first two benchmarks build
 * a RoadScene before the timed loop, then drive, optionally probe, and step its world directly;
 * the third runs whole World frames instead. Near the road's end the car goes back to the start,
 * so a run may have as many iterations as the library asks for.
 */
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace engine {
namespace {

/// A car-sized body driving down a road lined with 200 static boxes.
struct RoadScene {
    // Layer numbers, which the query masks use as bits: walls on 9 match 1u << 9 = 512, while the
    // car on 10 stays out of that mask and cannot hit itself.
    static constexpr int Side = 9;
    static constexpr int Car = 10;

    RoadScene() {
        // The top face lies at y = 0 and runs from z = -100 to 1900, beyond the last wall at 199 *
        // 9 = 1791.
        world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(40.0f, 1.0f, 2000.0f)})
            .SetLocalPose({0, -0.5f, 900}, glm::quat(1, 0, 0, 0));
        groundMaskBit = 1u << 0; // the ground stays on the default layer
        for (int index = 0; index < 200; ++index) {
            const float side = index % 2 == 0 ? -8.0f : 8.0f;
            // Shifts a wall by at most 2, so its centre stays 6 to 10 from the middle line and the
            // car's path is clear.
            const float wobble = std::sin(index * 0.7f) * 2.0f;
            PhysicsCollider& wall = world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(1.0f, 2.0f, 4.0f)});
            wall.SetLocalPose({side + wobble, 1.0f, index * 9.0f}, glm::quat(1, 0, 0, 0));
            wall.SetLayer(Side);
        }
        car = &world.CreateBody({0, 0.6f, 0});
        carCollider = &world.CreateCollider(BoxShape{glm::vec3(0.0f), glm::vec3(1.8f, 1.0f, 4.2f)}, car);
        carCollider->SetLayer(Car);
        car->SetMass(1200.0f);
        car->SetContinuousDetection(true);
        // Locks pitch and roll but no translation, since Drive needs the car to travel along z.
        car->SetFrozen(PhysicsAxes::None, PhysicsAxes::X | PhysicsAxes::Z);
    }

    void Drive() {
        // Turning back at 1700 leaves 200 of road and the last walls ahead, so the forward casts
        // still have something to meet.
        if (car->Position().z > 1700.0f) car->Teleport({0, 0.6f, 0}, glm::quat(1, 0, 0, 0), false);
        const float speed = glm::length(car->Velocity());
        // 24000 N on 1200 kg gives 20 m/s², pushed only below 30 m/s, which keeps the speed near
        // that value.
        if (speed < 30.0f) car->AddForce({0, 0, 1200.0f * 20.0f});
    }

    // The per-step queries of one car: three shape casts against the walls and three rays.
    int Probe() const {
        const glm::vec3 position = car->Position();
        const QueryFilter sides{1u << Side, true};
        const QueryFilter ground{groundMaskBit, false};
        int hits = 0;
        hits += world
                    .CastCapsule(position + glm::vec3(0, 0, -1.6f), position + glm::vec3(0, 0, 1.6f), 0.5f, {0, 0, 1},
                                 100.0f, sides)
                    .has_value();
        hits +=
            world.CastCapsule(position, position + glm::vec3(0, 0, 1), 0.5f, {0.2f, 0, 1}, 50.0f, sides).has_value();
        hits += world.CastSphere(position, 0.5f, {1, 0, 0}, 11.0f, sides).has_value();
        hits += world.CastRay(position, {0, 0, 1}, 11.0f, sides).has_value();
        // Starts 6 above the car and goes down through it to the road, because the mask holds only
        // the default layer.
        hits += world.CastRay(position + glm::vec3(0, 6, 0), {0, -1, 0}, 100.0f, ground).has_value();
        hits += world.CastRay(position + glm::vec3(0, 6, 2), {0, -1, 0}, 100.0f, ground).has_value();
        return hits;
    }

    PhysicsWorld world;
    PhysicsBody* car = nullptr;
    PhysicsCollider* carCollider = nullptr;
    uint32_t groundMaskBit = 0;
};

void PhysicsStepCarAmong200Boxes(benchmark::State& state) {
    RoadScene scene;
    for ([[maybe_unused]] auto _ : state) {
        scene.Drive();
        scene.world.Step();
    }
    state.SetItemsProcessed(state.iterations());
    // kIsRate divides the count by the measured time: 50000 steps in 2 s are reported as 25000.
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PhysicsStepCarAmong200Boxes);

void PhysicsStepWithCarProbes(benchmark::State& state) {
    RoadScene scene;
    int hits = 0;
    for ([[maybe_unused]] auto _ : state) {
        scene.Drive();
        hits += scene.Probe();
        scene.world.Step();
    }
    // Uses the sum, so the compiler cannot discard the query results as unused.
    benchmark::DoNotOptimize(hits);
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PhysicsStepWithCarProbes);

// The same road as scene objects, one step a frame: what syncing objects and bodies adds to the solver.
void PhysicsFrameCarAmong200BoxObjects(benchmark::State& state) {
    World world;
    Object& ground = *world.CreateObject("Ground");
    ground.SetLocalPosition({0, -0.5f, 900});
    ground.AddComponent<BoxCollider>()->SetSize({40, 1, 2000});
    for (int index = 0; index < 200; ++index) {
        Object& wall = *world.CreateObject("Wall");
        wall.SetLocalPosition({index % 2 == 0 ? -8.0f : 8.0f, 1.0f, index * 9.0f});
        wall.AddComponent<BoxCollider>()->SetSize({1, 2, 4});
    }
    Object& car = *world.CreateObject("Car");
    car.SetLocalPosition({0, 0.6f, 0});
    Rigidbody& body = *car.AddComponent<Rigidbody>();
    car.AddComponent<BoxCollider>()->SetSize({1.8f, 1.0f, 4.2f});
    body.SetMass(1200.0f);
    body.SetContinuousDetection(true);
    for ([[maybe_unused]] auto _ : state) {
        if (car.WorldPosition().z > 1700.0f) car.SetWorldPosition({0, 0.6f, 0});
        if (glm::length(body.Velocity()) < 30.0f) body.AddForce({0, 0, 1200.0f * 20.0f});
        // A frame exactly one step long keeps iterations equal to steps, which the rate below
        // relies on.
        world.Frame(PhysicsWorld::DefaultStepLength);
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PhysicsFrameCarAmong200BoxObjects);

} // namespace
} // namespace engine
