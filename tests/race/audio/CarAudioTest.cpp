/*
 * Builds a CarAudio component from a YAML template in a world with silent output, and checks the
 * volumes, pitches, gears and playing states it produces. SetUp runs one frame before each test
 * body, so the component has already started when a test begins. A test then calls the component,
 * steps the world by a fixed frame and reads its fields and sources. The profile hooks, log sink
 * and log level outlive a test, so whatever changes them has to be undone.
 */
#include "race/audio/CarAudio.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/reflect/Json.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ui/WidgetLinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float Frame = 1.0f / 60.0f;

// A car's sound as the car base authors it: every source switched off, the loops looping.
constexpr const char* CarSounds = R"(name: CarAudio
components:
  CarAudio:
    Engine: $Engine:AudioSource
    Passive: $Road:AudioSource
    Drifting: $Drift:AudioSource
    BoostLoop: $BoostLoop:AudioSource
    CarImpact: $Impact:AudioSource
    BoostStart: $BoostStart:AudioSource
    SpecialSound: $Horn:AudioSource
    SpecialSoundEmoji: [COOL, HAPPY]
children:
  - { name: Engine, components: { AudioSource: { Clip: sounds/clips/Engine, Loop: true, PlayOnActivate: false, Pitch: 0.6, Volume: 0.8, enabled: false } } }
  - { name: Road, components: { AudioSource: { Clip: sounds/clips/Road, Loop: true, PlayOnActivate: false, Pitch: 0.7, Volume: 0.5, enabled: false } } }
  - { name: Drift, components: { AudioSource: { Clip: sounds/clips/TyreSkid, Loop: true, PlayOnActivate: false, Pitch: 0.9, enabled: false } } }
  - { name: BoostLoop, components: { AudioSource: { Clip: sounds/clips/BoostLoop, Loop: true, PlayOnActivate: false, enabled: false } } }
  - { name: Impact, components: { AudioSource: { Clip: sounds/clips/Impact, PlayOnActivate: false, enabled: false } } }
  - { name: BoostStart, components: { AudioSource: { Clip: sounds/clips/BoostStart, PlayOnActivate: false, enabled: false } } }
  - { name: Horn, components: { AudioSource: { Clip: sounds/clips/Chime, PlayOnActivate: false, enabled: false } } }
)";

class CarSound : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // The assets are a member of the fixture, so the shared pointer gets a deleter that does
        // nothing; the default one would delete a member.
        world.Set(std::shared_ptr<Assets>(&assets, [](Assets*) {}));
        AudioSystem::Install(world, assets, AudioSystem::Output::Silent);
        Object* made = templates.Build(Yaml::Parse(CarSounds, "CarAudio.yaml"), nullptr);
        sound = made->GetComponent<CarAudio>();
        // The component's first frame zeroes the loops' volumes and enables their sources; without
        // it the tests would start from the authored, disabled sources.
        world.Frame(Frame);
    }
    // The hooks are global: left in place, the muted profile of one test would reach the tests
    // after it.
    void TearDown() override { ui::widgetlinks::Profile = {}; }

    /// Feeds the engine `speed` for `seconds`, a call a frame, and returns the gears it went through.
    std::vector<int> Drive(float speed, float seconds) {
        std::vector<int> gears{sound->currentGear};
        for (float done = 0; done < seconds; done += Frame) {
            sound->SetEngine(speed, true);
            // The gear is read right after the call and only changes are added to the starting
            // gear: 0, 0, 1, 1, 2 becomes {0, 1, 2}, and a run without a shift returns one entry.
            if (gears.empty() || gears.back() != sound->currentGear) gears.push_back(sound->currentGear);
            world.Frame(Frame);
        }
        return gears;
    }

    World world;
    Assets assets{{SKARVOLE_SOURCE_ASSETS}};
    // Takes the world and the assets, so it has to stay declared after both: members are
    // initialised in declaration order.
    Templates templates{world, assets};
    CarAudio* sound = nullptr;
};

TEST_F(CarSound, TakesItsAuthoredLevelsAndStartsSilent) {
    EXPECT_FLOAT_EQ(sound->engineBasePitch, 0.6f);
    EXPECT_FLOAT_EQ(sound->engineBaseVolume, 0.8f);
    EXPECT_FLOAT_EQ(sound->passiveBasePitch, 0.7f);
    EXPECT_FLOAT_EQ(sound->passiveBaseVolume, 0.5f);
    EXPECT_FLOAT_EQ(sound->driftingBasePitch, 0.9f);
    EXPECT_FLOAT_EQ(sound->halfEnginePitch, 0.25f) << "a quarter of the pitch scale, whatever the name says";
    for (const auto* source : {&sound->Engine, &sound->Passive, &sound->Drifting, &sound->BoostLoop}) {
        EXPECT_EQ((*source)->Volume, 0.0f);
        EXPECT_TRUE((*source)->Enabled()) << "switched on at the first frame";
    }
}

TEST_F(CarSound, ASoundOffProfileSilencesOnlyTheImpactsAtTheFirstFrame) {
    ui::widgetlinks::Profile.Exists = [] { return true; };
    ui::widgetlinks::Profile.SoundOn = [] { return false; };
    // A second car is needed because the fixture's own had its first frame in SetUp, before these
    // hooks were in place.
    Object* made = templates.Build(Yaml::Parse(CarSounds, "CarAudio.yaml"), nullptr);
    auto* quiet = made->GetComponent<CarAudio>();
    world.Frame(Frame);
    EXPECT_FALSE(quiet->CarImpact->Enabled());
    EXPECT_FALSE(quiet->Engine->Enabled()) << "the others stay as authored: off";
}

TEST_F(CarSound, TheGearboxShiftsUpAGearAtATimeAndDropsStraightToFirst) {
    // The expected list includes the starting gear. By the 1.5-band limit, 0.63 passes gear 0's
    // limit (0.3) and gear 1's (0.5) but not gear 2's (0.7), so the climb ends in gear 2.
    struct Case {
        const char* what;
        int fromGear;
        float speed;
        std::vector<int> gears;
    } cases[] = {
        // Gear 1 covers 0.2 .. 0.4; 0.5 is exactly 1.5 bands in, which is not yet past it.
        {"in gear 1 at the limit", 1, 0.5f, {1}},
        {"just past the limit", 1, 0.51f, {1, 2}},
        {"climbing from standstill", 0, 0.63f, {0, 1, 2}},
        {"braking from gear 3", 3, 0.62f, {3, 0, 1, 2}},
        {"crawling", 2, 0.03f, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sound->currentGear = c.fromGear;
        // Puts the last shift ten seconds back, so that the previous case's shifts cannot delay
        // this one's first.
        sound->lastShiftTime = Time::GameTime() - 10;
        EXPECT_EQ(Drive(c.speed, 3.0f), c.gears);
    }
}

TEST_F(CarSound, TwoShiftsAreAlwaysAShiftTimeApartAndEachDipsTheEngine) {
    sound->GearShiftTime = 0.3f;
    std::vector<float> shifts;
    int gear = sound->currentGear;
    float lowest = 1;
    for (float done = 0; done < 4; done += Frame) {
        sound->SetEngine(0.95f, true);
        if (sound->currentGear != gear) {
            shifts.push_back(Time::GameTime());
            gear = sound->currentGear;
        }
        // The engine starts at volume 0, so the minimum is taken only from the first shift on; the
        // silent start would otherwise count as the dip.
        if (!shifts.empty()) lowest = std::min(lowest, sound->Engine->Volume);
        world.Frame(Frame);
    }
    ASSERT_EQ(shifts.size(), 4u) << "up to the fifth gear";
    for (size_t index = 1; index < shifts.size(); ++index)
        EXPECT_GT(shifts[index] - shifts[index - 1], 0.3f);
    // The authored level is 0.8 and half of it 0.4, so the lowest volume has to lie between 0.36
    // and 0.64.
    EXPECT_LT(lowest, 0.8f * 0.8f) << "the engine dips toward half its level after a shift";
    EXPECT_GT(lowest, 0.8f * 0.45f);
}

TEST_F(CarSound, TheLogNamesEveryGearStepAndWhenTheTyresStartAndStopScreeching) {
    std::vector<std::string> heard;
    const LogLevel level = Log::MinimumLevel();
    Log::SetMinimumLevel(LogLevel::Info);
    // Each line is copied, since a string_view need not outlive the call. The sink refers to a
    // local vector, so the previous sink has to be back before the test returns.
    const Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view category, std::string_view line) {
        if (category == "sound") heard.emplace_back(line);
    });
    Drive(0.95f, 4);
    Drive(0.03f, 1);
    // A slide, then one that hovers about the smoke's threshold (heard from 0.16, gone below 0.08), then none.
    for (const float slide : {0.5f, 0.12f, 0.0f})
        for (int frame = 0; frame < 90; ++frame) {
            // Each slide is held for 90 frames, or 1.5 seconds. 0.12 lies between the two
            // thresholds, so it must keep the screech going and add no line.
            sound->SetDrifitng(slide);
            world.Frame(Frame);
        }
    Log::SetSink(previous);
    Log::SetMinimumLevel(level);
    // The sounds stand alone here, on no car: slot -1.
    EXPECT_EQ(heard, (std::vector<std::string>{"engine of car -1 in gear 2 of 5", "engine of car -1 in gear 3 of 5",
                                               "engine of car -1 in gear 4 of 5", "engine of car -1 in gear 5 of 5",
                                               "engine of car -1 in gear 1 of 5", "tyres of car -1 screech",
                                               "tyres of car -1 stop screeching"}));
}

TEST_F(CarSound, WithoutGearsTheEngineFollowsTheSpeed) {
    for (int frame = 0; frame < 240; ++frame) {
        sound->SetEngine(0.8f, false);
        world.Frame(Frame);
    }
    EXPECT_NEAR(sound->Engine->Volume, 0.8f, 1e-3f) << "the start-line rev: level is the speed";
    // Base 0.6, a quarter of the scale times 0.8 and three quarters times 0.8.
    EXPECT_NEAR(sound->Engine->Pitch, 0.6f + 0.2f + 0.6f, 1e-3f);
    // The road's volume follows the root of the speed, sqrt(0.8) * 0.5 or about 0.447, while its
    // pitch rises in proportion: 0.7 + 0.4 = 1.1.
    EXPECT_NEAR(sound->Passive->Volume, std::sqrt(0.8f) * 0.5f, 1e-5f);
    EXPECT_NEAR(sound->Passive->Pitch, 0.7f + 0.5f * 0.8f, 1e-5f);
}

TEST_F(CarSound, ABoostFromNothingPlaysItsStartOnceAndTheLoopEndsWithIt) {
    // The start sound belongs to a rise from zero: 0.5 and 0.4 have no boost before them, while
    // 0.7 and 0.2 only change one that is already on.
    struct Step {
        float amount;
        bool startPlays;
    } steps[] = {{0.5f, true}, {0.7f, false}, {0.2f, false}, {0.0f, false}, {0.4f, true}};
    for (const Step& step : steps) {
        // Silences what an earlier step started, so that IsPlaying tells whether this call
        // triggered the sound.
        sound->BoostStart->Stop();
        sound->PlayBoost(step.amount);
        EXPECT_EQ(sound->BoostStart->IsPlaying(), step.startPlays) << step.amount;
        world.Frame(Frame);
    }
    EXPECT_TRUE(sound->BoostLoop->IsPlaying());
    for (int frame = 0; frame < 120; ++frame) {
        sound->PlayBoost(0);
        world.Frame(Frame);
    }
    EXPECT_FALSE(sound->BoostLoop->IsPlaying()) << "stopped once faded out";
    EXPECT_FLOAT_EQ(sound->BoostLoop->Pitch, 1.0f);
}

TEST_F(CarSound, ASpecialSoundPlaysForItsReactionsAndNeverOverTheLastOne) {
    sound->PlaySpecialSound(Emotion::ANGRY);
    EXPECT_FALSE(sound->SpecialSound->IsPlaying()) << "not one of its reactions";
    sound->PlaySpecialSound(Emotion::COOL);
    ASSERT_TRUE(sound->SpecialSound->IsPlaying());
    // The game time at which the current sound ends, now plus the clip's length. A request before
    // it leaves it unchanged.
    const float until = sound->timeforSpecial;
    EXPECT_NEAR(until - Time::GameTime(), sound->SpecialSound->ClipLength(), 1e-4f);
    world.Frame(Frame);
    sound->PlaySpecialSound(Emotion::HAPPY);
    EXPECT_EQ(sound->timeforSpecial, until) << "dropped, not queued";
    // Runs until the time is strictly past the end, so that the next request no longer overlaps
    // the first sound.
    while (Time::GameTime() <= until)
        world.Frame(Frame);
    sound->PlaySpecialSound(Emotion::HAPPY);
    EXPECT_GT(sound->timeforSpecial, until);
}

} // namespace
