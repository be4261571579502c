#pragma once

#include "engine/assets/Assets.h"
#include "engine/math/Vector.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/ScratchFolder.h"

#include <memory>
#include <string>
#include <vector>

class Car;
class Card;
class CoreDrivingUI;
class Track;

namespace engine {
class Object;
}

/// A headless race scene for one or two cars: flat ground, a course of straights and bends laid with waypoints
/// every 10 m, unbroken walls on both sides and a driving HUD that lets the race start at once.
class CarTrackFixture {
public:
    static constexpr float Step = 0.02f;       ///< One physics step per frame.
    static constexpr float RoadHalfWidth = 10; ///< Metres from the centre line to each wall.

    CarTrackFixture();
    ~CarTrackFixture();

    /// Lays the course through `corners`: each entry turns the road by that many degrees (positive right) over
    /// an arc of the given radius, after a straight of `straight` metres. Ends with a straight.
    void LayCourse(const std::vector<float>& turns, float radius, float straight);
    /// A car of the named tuning ("ROOKIE") at card `level`, placed at the course start (or `offset` beside it) and
    /// set up for slot `slot`.
    Car& AddCar(const std::string& carName, int level, int slot, bool computer, engine::Vec3 offset = {});
    /// A wall box on the "Side" layer, centred at `centre`, turned by `yaw` degrees.
    engine::Object& AddWall(engine::Vec3 centre, engine::Vec3 size, float yaw, const std::string& tag = "");

    /// The HUD's steering wheel on a portrait screen, resting low in the middle.
    void AddWheel(engine::Vec2 screen = {540.0f, 960.0f});

    void Run(int frames);
    /// Runs until the car has passed path parameter `t` of the main path or `seconds` have gone; the seconds taken.
    float RunUntilPast(Car& car, float t, float seconds);

    testsupport::ScratchFolder scratch;
    engine::DataFolder folder = engine::DataFolder::Open(scratch.Path() / "data");
    engine::World world;
    engine::Assets* assets = nullptr;
    Track* track = nullptr;
    CoreDrivingUI* hud = nullptr;
    std::vector<engine::Vec3> centreLine;
    int groundLayer = 0;
    int sideLayer = 0;
    int carLayer = 0;
    std::vector<std::shared_ptr<Card>> cards;

private:
    /// What other tests may have left in the hub's class-wide state, given back at the end.
    struct SavedHub;
    std::unique_ptr<SavedHub> saved;
};
