/*
 * Builds the scene in which the car tests drive and steps it frame by frame. The constructor saves
 * the game's class-wide state, replaces it and prepares the world; the destructor puts it back.
 * LayCourse must come before AddCar, which reads centreLine and track, while AddWheel needs only
 * the world and the HUD from the constructor. Run and RunUntilPast advance the world by Step, so
 * time is counted in frames, not on a clock.
 */
#include "CarTrackFixture.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/math/Rotation.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeColliders.h"
#include "engine/scene/Object.h"
#include "engine/storage/KeyValueStore.h"
#include "model/CarSettings.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "race/car/Car.h"
#include "race/track/Track.h"
#include "race/track/TrackWaypoint.h"
#include "raceui/CoreDrivingUI.h"

#include <boost/describe/enum_from_string.hpp>
#include <glm/gtc/constants.hpp>

using engine::Vec3;

namespace {

constexpr float WaypointSpacing = 10;
constexpr float WallHeight = 2;
constexpr float WallThickness = 1;
constexpr float GroundTile = 40;

// Yaw 0 points along +z and 90 along +x, matching the atan2(x, z) that turns the walls.
Vec3 Heading(float yawDegrees) {
    return engine::Euler(0, yawDegrees, 0) * engine::Axis::Forward;
}

} // namespace

// The initialisers copy the current values, so constructing a SavedHub is the act of saving. The
// shared pointers keep the earlier objects alive until they are put back.
struct CarTrackFixture::SavedHub {
    std::shared_ptr<schema::MetaGame> metaGame = Game::metaGame;
    std::shared_ptr<GamePlayer> gamePlayer = Game::gamePlayer;
    LoadingUI::GameMode mode = LoadingUI::Mode;
    LoadingUI::GameSubmode subMode = LoadingUI::SubMode;
};

// The initialiser list fills saved before the body overwrites the state it copies.
CarTrackFixture::CarTrackFixture() : saved(std::make_unique<SavedHub>()) {
    // A league race without a profile, on the shipped balance table, whatever earlier tests left behind.
    LoadingUI::Mode = LoadingUI::GameMode::NORMAL;
    Game::gamePlayer.reset();
    world.Set(std::make_shared<engine::KeyValueStore>(folder));
    assets = &world.Set(std::make_shared<engine::Assets>(std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS}));
    // The physics takes the layer names of the game's layer list.
    auto& physics = engine::PhysicsSystem::Of(world);
    physics.Physics().SetGravity(Vec3(0, -9.81f, 0));
    groundLayer = physics.LayerIndex("Ground");
    sideLayer = physics.LayerIndex("Side");
    carLayer = physics.LayerIndex("Car");
    Game::metaGame = schema::MetaGame::LoadDefaultValues(*assets);
    Game::SetSettings(GameSettings::Prepare());

    engine::Object& hudObject = *world.CreateObject("HUD");
    hud = hudObject.AddComponent<CoreDrivingUI>();
}

// Runs before the members are destroyed, so the world still exists here. The settings are reset
// rather than restored, as SavedHub holds no copy of them.
CarTrackFixture::~CarTrackFixture() {
    Game::metaGame = saved->metaGame;
    Game::gamePlayer = saved->gamePlayer;
    LoadingUI::Mode = saved->mode;
    LoadingUI::SubMode = saved->subMode;
    Game::ResetSettings();
}

// Walks the centre line first, then puts ground, waypoints and walls along it. The waypoints hang
// under the track in driving order before GenerateSimple is called. Only centreLine is cleared, so
// objects of an earlier call would stay in the world: lay one course per fixture.
void CarTrackFixture::LayCourse(const std::vector<float>& turns, float radius, float straight) {
    centreLine.clear();
    Vec3 position{0.0f};
    float yaw = 0;
    // Each point is stored before its step, so a stretch leaves out its own end and the next one
    // stores it, with no point doubled at the join. A 90 degree bend of radius 40 is 62.83 m: six
    // steps of 10 m turning 14.3 degrees each, and a last one of 2.83 m.
    auto walk = [&](float metres, float turnPerMetre) {
        for (float done = 0; done < metres; done += WaypointSpacing) {
            centreLine.push_back(position);
            const float step = std::min(WaypointSpacing, metres - done);
            // Half the turn before the step and half after keeps the arc's points on the circle.
            yaw += turnPerMetre * step * 0.5f;
            position += Heading(yaw) * step;
            yaw += turnPerMetre * step * 0.5f;
        }
    };
    walk(straight, 0);
    for (float turn : turns) {
        // The length ignores the turn's sign and the rate keeps it, so -90 bends left over the
        // same distance as 90. A turn of 0 gives a length of 0, and walk then adds nothing.
        const float arc = glm::radians(std::abs(turn)) * radius;
        walk(arc, turn / arc);
        walk(straight, 0);
    }
    // The end that the last walk left out: a lone straight of 100 m gives ten points plus this
    // one.
    centreLine.push_back(position);

    // Ground in tiles: rays against one huge box come back centimetres off.
    for (const Vec3 point : centreLine) {
        engine::Object& ground = *world.CreateObject("Ground");
        ground.Layer = groundLayer;
        // The box is 1 m high, so its top lies at y = 0.
        ground.SetLocalPosition(Vec3(point.x, -0.5f, point.z));
        ground.AddComponent<engine::BoxCollider>()->SetSize(Vec3(GroundTile, 1, GroundTile));
    }

    engine::Object& trackObject = *world.CreateObject("Track");
    for (size_t index = 0; index < centreLine.size(); ++index) {
        engine::Object& waypoint = *world.CreateObject("Waypoint" + std::to_string(index), &trackObject);
        waypoint.SetLocalPosition(centreLine[index]);
        waypoint.AddComponent<TrackWaypoint>();
    }
    track = trackObject.AddComponent<Track>();
    track->GenerateSimple();

    for (size_t index = 0; index + 1 < centreLine.size(); ++index) {
        const Vec3 from = centreLine[index];
        const Vec3 to = centreLine[index + 1];
        const Vec3 along = to - from;
        // Half a metre extra at both ends, so neighbouring walls of a straight overlap.
        const float length = engine::Magnitude(along) + WallThickness;
        const float segmentYaw = glm::degrees(std::atan2(along.x, along.z));
        // Points to the right of travel: for a segment along +z it is +x, so sign -1 makes the
        // left wall.
        const Vec3 side = glm::cross(engine::Axis::Up, engine::Normalized(along));
        const Vec3 middle = (from + to) * 0.5f + Vec3(0, WallHeight * 0.5f, 0);
        for (float sign : {-1.0f, 1.0f})
            AddWall(middle + side * sign * RoadHalfWidth, Vec3(WallThickness, WallHeight, length), segmentYaw);
    }
}

engine::Object& CarTrackFixture::AddWall(Vec3 centre, Vec3 size, float yaw, const std::string& tag) {
    engine::Object& wall = *world.CreateObject("Wall");
    wall.Layer = sideLayer;
    wall.Tag = tag;
    wall.SetLocalPosition(centre);
    wall.SetLocalRotation(engine::Euler(0, yaw, 0));
    wall.AddComponent<engine::BoxCollider>()->SetSize(size);
    return wall;
}

// Wires the car's references before the first frame that runs it. The course must have at least
// two points, which give the direction. The card is also kept in cards, so a level raised by
// Assign can be read from there.
Car& CarTrackFixture::AddCar(const std::string& carName, int level, int slot, bool computer, Vec3 offset) {
    engine::Object& root = *world.CreateObject(carName);
    root.Layer = carLayer;
    const Vec3 ahead = engine::Normalized(centreLine[1] - centreLine[0]);
    root.SetLocalPosition(centreLine[0] + offset);
    root.SetLocalRotation(engine::LookRotation(ahead));

    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetFrozen(engine::PhysicsAxes::None, engine::PhysicsAxes(1 | 4));
    auto* collider = root.AddComponent<engine::BoxCollider>();
    // The box spans 0.15 to 1.35 m in height, so it hangs clear of the ground, and its front face
    // at 2.25 m lies just ahead of CarNose at 2.2 m.
    collider->SetCenter(Vec3(0, 0.75f, 0));
    collider->SetSize(Vec3(2, 1.2f, 4.5f));
    collider->SetMaterial(0, 0);

    auto child = [&](const std::string& name, Vec3 local) -> engine::Object& {
        engine::Object& made = *world.CreateObject(name, &root);
        made.SetLocalPosition(local);
        return made;
    };
    engine::Object& control = child("controlIndicator", Vec3(0, 0.5f, 1));
    engine::Object& centre = child("CenterOfMass", Vec3(0, 0.3f, 0));
    engine::Object& visuals = child("Visuals", Vec3(0));
    engine::Object& nose = child("CarNose", Vec3(0, 0, 2.2f));

    auto* car = root.AddComponent<Car>();
    car->carSettingsMin =
        engine::Asset<CarSettings>(CarSettings::ResourceName(carName, false),
                                   assets->Load<CarSettings>(CarSettings::ResourceName(carName, false)));
    car->carSettingsMax = engine::Asset<CarSettings>(
        CarSettings::ResourceName(carName, true), assets->Load<CarSettings>(CarSettings::ResourceName(carName, true)));
    car->body = engine::Ref<engine::Rigidbody>(body);
    car->CarCollider = engine::Ref<engine::Collider>(collider);
    car->controlIndicator = engine::Ref<engine::Object>(&control);
    car->CenterOfMass = engine::Ref<engine::Object>(&centre);
    car->Visuals = engine::Ref<engine::Object>(&visuals);
    car->CarNose = engine::Ref<engine::Object>(&nose);
    car->AI = computer;
    car->track = engine::Ref<Track>(track);
    if (slot == 0) {
        engine::Object& marker = *world.CreateObject("Control");
        car->Control = engine::Ref<engine::Object>(&marker);
    }

    auto type = schema::MetaGame::ECard(0);
    boost::describe::enum_from_string(carName.c_str(), type);
    auto card = std::make_shared<Card>(type, *Game::metaGame);
    card->level = level;
    cards.push_back(card);
    world.Frame(Step); // creation: layers are looked up
    car->Init(slot);
    car->Assign(card);
    return *car;
}

// Sets the screen before the canvas exists and lets one frame pass with the wheel wired up before
// ResetWheelPosition.
void CarTrackFixture::AddWheel(engine::Vec2 screen) {
    engine::Input::Of(world).SetScreen(screen);
    engine::Object& canvasObject = *world.CreateObject("Canvas");
    auto* canvasRect = canvasObject.AddComponent<engine::RectTransform>();
    auto* canvas = canvasObject.AddComponent<engine::Canvas>();
    engine::Object& wheelObject = *world.CreateObject("Wheel", &canvasObject);
    auto* wheel = wheelObject.AddComponent<engine::RectTransform>();
    wheel->SetSizeDelta({200, 200});
    wheel->SetAnchoredPosition({0, -250});
    hud->Wheel = engine::Ref<engine::CanvasGroup>(wheelObject.AddComponent<engine::CanvasGroup>());
    hud->CanvasTrans = engine::Ref<engine::RectTransform>(canvasRect);
    hud->CanvasObject = engine::Ref<engine::Canvas>(canvas);
    world.Frame(Step);
    hud->ResetWheelPosition();
}

void CarTrackFixture::Run(int frames) {
    for (int frame = 0; frame < frames; ++frame)
        world.Frame(Step);
}

// The check comes before the frame, so a car already past t costs 0 s. A result below seconds
// means that the car got there; a time-out returns at least seconds. Only path 0 counts: a high t
// on another path does not end the run.
float CarTrackFixture::RunUntilPast(Car& car, float t, float seconds) {
    float elapsed = 0;
    while (elapsed < seconds && !(car.est.idx == 0 && car.est.t >= t)) {
        world.Frame(Step);
        elapsed += Step;
    }
    return elapsed;
}
