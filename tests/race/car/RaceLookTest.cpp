#include "../../core/LoaderFixture.h"

#include "engine/assets/Scenes.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "engine/graphics/components/Camera.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "model/Card.h"
#include "model/MetaGame.h"
#include "race/ZoneRace.h"
#include "race/audio/CarAudio.h"
#include "race/car/Car.h"
#include "race/effects/BetterTrail.h"
#include "race/effects/TireSmoke.h"
#include "race/track/Track.h"
#include "race/track/ZoneTrackProps.h"
#include "raceui/CoreDrivingUI.h"
#include "render/TrackLighting.h"

#include <filesystem>

using namespace engine;

namespace {

/// The player's car driven by the computer through the harbour's first course, in the zone as it ships, seen by
/// the race camera: the pictures it leaves in the test output are for looking at.
class RaceLook : public testsupport::LoaderFixture {
protected:
    explicit RaceLook(Vec2i screen = {540, 960}) {
        world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{
            SKARVOLE_SOURCE_ASSETS,
            std::filesystem::path(SKARVOLE_TEST_ASSETS).parent_path() / "core" / "hub-stand-in"}));
        gameAssets = world.Get<Assets>();
        templates = &world.Set(std::make_shared<Templates>(world, *gameAssets));
        scenes = &world.Set(std::make_shared<Scenes>(world, *gameAssets, *templates));
        RenderWorld::Install(world, graphicstest::SharedGraphicsPointer(screen));
        auto& physics = PhysicsSystem::Of(world).Physics();
        for (const char* layer : {"Ground", "Side", "Car"})
            physics.SetLayerName(gameAssets->Layer(Value(std::string(layer))), layer);
        if (!Game::metaGame) Game::metaGame = schema::MetaGame::LoadDefaultValues(*gameAssets);
    }

    Car& DriveInZone1() {
        scenes->Load("Scenes/Zone1");
        // The car is placed and driven by hand here: the scene's own race set-up stays out of the way.
        for (ZoneRace* race : world.FindAll<ZoneRace>())
            race->SetEnabled(false);
        if (Object* screens = world.ActiveScene().Find("RaceUI")) screens->SetActive(false);
        Step(3);
        Track* course = nullptr;
        for (Track* each : world.FindAll<Track>())
            if (!each->Loop && !course) course = each;
        EXPECT_TRUE(course);
        course->Generate(nullptr, 0.0f, 1.0f);
        world.CreateObject("HUD")->AddComponent<CoreDrivingUI>();

        Object* made = templates->Spawn("Car/ROOKIE");
        const ZPathPoint start(0.01f, 0);
        made->SetWorldPosition(course->GetPathPoint(start));
        made->SetWorldRotation(LookRotation(course->GetPathTangent(start)));
        Car& car = *made->GetComponent<Car>();
        car.track = Ref<Track>(course);
        car.AI = true;
        car.Control = Ref<Object>(world.CreateObject("Control")); // the race controller's steering marker
        Step(1);
        car.Init(0);
        card = std::make_shared<Card>(schema::MetaGame::ROOKIE, *Game::metaGame);
        car.Assign(card);
        UserAdditionalData looks;
        looks.smoke = "WhiteSmoke";
        car.SetAdditionalData(looks);
        car.SetupCamera();
        return car;
    }

    Assets* gameAssets = nullptr;
    Templates* templates = nullptr;
    Scenes* scenes = nullptr;
    std::shared_ptr<Card> card;
};

TEST_F(RaceLook, AHardTurnSlidesTheCarWithSmokeAndMarksAndABoostStreaks) {
    Car& car = DriveInZone1();
    ASSERT_TRUE(car.CameraSetupDone);
    const std::filesystem::path folder = std::filesystem::path(SKARVOLE_TEST_OUTPUT) / "race-look";
    std::filesystem::create_directories(folder);
    auto shoot = [&](const std::string& name) { RenderWorld::Current()->SaveScreenshot(folder / (name + ".png")); };
    auto smokeAlive = [&] {
        int alive = 0;
        for (const auto* list : {&car.LeftDriftParticles, &car.RightDriftParticles, &car.BackDriftParticles})
            for (const auto& smoke : *list)
                for (const auto& system : smoke->particles)
                    alive += system->ParticleCount();
        return alive;
    };
    // Pulling away, the engine climbs through its gears: its pitch falls back at every shift.
    std::vector<int> gears;
    for (int frame = 0; frame < 300; ++frame) {
        Step();
        if (gears.empty() || gears.back() != car.Audio->currentGear) gears.push_back(car.Audio->currentGear);
    }
    EXPECT_EQ(gears, (std::vector<int>{0, 1, 2, 3, 4})) << "one gear at a time up to the fifth";
    shoot("follow");
    ASSERT_TRUE(car.started);
    // The wheel thrown hard over at full speed, as a player does into a corner, and held.
    car.AI = false;
    float hardest = 0;
    int smoke = 0;
    for (int frame = 1; frame <= 90; ++frame) {
        car.ControlAngle = frame <= 45 ? 85.0f : 0.0f;
        Step();
        hardest = std::max(hardest, car.sideDrift);
        smoke = std::max(smoke, smokeAlive());
        if (frame == 20) shoot("slide");
    }
    EXPECT_GT(hardest, 0.3f);
    EXPECT_GT(smoke, 10) << "the slide smokes";
    const BetterTrail& marks = *car.trails.front();
    EXPECT_GT(marks.CurrentPosition(2), marks.Slice(2).first) << "and leaves marks";

    car.Boost();
    Step(25);
    shoot("boost");
    EXPECT_GT(car.trails.front()->Boosted, 0.0f);
}

TEST_F(RaceLook, NearTheLineTheCameraSettlesOnTheFinish) {
    Car& car = DriveInZone1();
    ZoneRace* race = ui::Singleton<ZoneRace>::Instance().Get();
    ASSERT_TRUE(race);
    Object* props = world.CreateObject("Props");
    Object* line = world.CreateObject("TrackEnd", props);
    line->SetWorldPosition(car.track->GetPathPoint(ZPathPoint(0.09f, 0)));
    props->AddComponent<ZoneTrackProps>()->TrackEnd = Ref<Object>(line);
    race->Props = Ref<ZoneTrackProps>(props->GetComponent<ZoneTrackProps>());
    const std::filesystem::path folder = std::filesystem::path(SKARVOLE_TEST_OUTPUT) / "race-look";
    std::filesystem::create_directories(folder);
    bool shot = false;
    for (int frame = 0; frame < 60 * 20 && !shot; ++frame) {
        Step();
        if (car.DistanceToEnd < 0.05f) {
            RenderWorld::Current()->SaveScreenshot(folder / "finish.png");
            shot = true;
        }
    }
    EXPECT_TRUE(shot) << "the finishing shot came";
    EXPECT_TRUE(car.fadedMusic);
}

/// The race's sound as the player hears it, mixed frame by frame into one recording.
class RaceSound : public RaceLook {
protected:
    // Nothing here is looked at: a tiny screen keeps the drawing cheap.
    RaceSound() : RaceLook({90, 160}) {
        const std::filesystem::path bank = std::filesystem::path(SKARVOLE_SOURCE_ASSETS) / "sounds";
        audio = &world.Set(std::make_shared<AudioSystem>(bank, AudioSystem::Output::Silent));
        audio->Library().WaitUntilPrepared();
        world.AddSystem(Phase::Input, "audio", [this] {
            audio->GetMixer().Update();
            audio->Music().Update();
        });
    }
    void Record(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            Step();
            const std::vector<float> mixed = audio->GetMixer().RenderSeconds(Frame);
            recording.insert(recording.end(), mixed.begin(), mixed.end());
        }
    }

    AudioSystem* audio = nullptr;
    std::vector<float> recording; ///< Stereo, interleaved.
};

TEST_F(RaceSound, ARaceThroughGearsSlidesAndABoostNeverClipsOrClicks) {
    Car& car = DriveInZone1();
    audio->Music().Start("Racing");
    Record(300);
    car.AI = false;
    for (int frame = 0; frame < 90; ++frame) {
        car.ControlAngle = frame < 45 ? 85.0f : 0.0f;
        Record(1);
    }
    car.AI = true;
    car.Boost();
    Record(120);
    car.Audio->PlayCarImpact();
    Record(60);

    const std::filesystem::path folder = std::filesystem::path(SKARVOLE_TEST_OUTPUT) / "race-look";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(WriteWav(folder / "race.wav", recording, 2, OutputSampleRate));
    float peak = 0;
    float largestStep = 0;
    for (size_t index = 0; index < recording.size(); ++index) {
        peak = std::max(peak, std::abs(recording[index]));
        // Samples of one channel are two apart.
        if (index >= 2) largestStep = std::max(largestStep, std::abs(recording[index] - recording[index - 2]));
    }
    EXPECT_LT(peak, 0.9f) << "no clipping, with room to spare";
    EXPECT_GT(peak, 0.1f) << "the car is heard from the camera";
    // The mix moves by about a tenth of full scale between samples at most (the screech and the rasp); a source
    // cut or a loop seam without its fade jumps by its whole level, several times that.
    EXPECT_LT(largestStep, 0.2f) << "no clicks";
}

} // namespace
