/*
 * Plays sounds through audio components built from YAML and measures what the mixer gives out. A
 * component change reaches the mixer on the next world frame, so the tests change something, run a
 * frame, render a short stretch to let the levels settle and then measure. The system is silent,
 * which means that sound time passes only when a test renders it.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/math/Rotation.h"
#include "engine/reflect/Json.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using test::Peak;

// The test bank's Low is a 300 Hz sine of 0.2.
constexpr float Tone = 0.19953f;
constexpr float Frame = 1.0f / 60.0f;

class AudioComponents : public testing::Test {
protected:
    // The assets must be in the world before objects are built, and the deleter does nothing
    // because the fixture owns them. The pointer kept here only refers to the installed system.
    void SetUp() override {
        world.Set(std::shared_ptr<Assets>(&assets, [](Assets*) {}));
        audio = &AudioSystem::Install(world, assets, AudioSystem::Output::Silent);
    }

    Object* Build(std::string_view yaml) { return templates.Build(Yaml::Parse(yaml, "inline.yaml"), nullptr); }

    /// One channel's peak over the next `seconds`, mixed on the test's thread.
    std::pair<float, float> Levels(float seconds) {
        // Rendering moves the mixer on, so each call measures the stretch after the last one.
        const std::vector<float> output = audio->GetMixer().RenderSeconds(seconds);
        const std::vector<float> left = test::Channel(output, 0);
        const std::vector<float> right = test::Channel(output, 1);
        return {Peak(left), Peak(right)};
    }

    World world;
    Assets assets{{SKARVOLE_TEST_ASSETS}};
    Templates templates{world, assets};
    AudioSystem* audio = nullptr;
};

TEST_F(AudioComponents, SourcePlaysItsClipFromWhereItsObjectIsAsTheListenerHearsIt) {
    Object* ears = Build("name: Camera\ncomponents: { AudioListener: {} }\n");
    Object* car = Build("name: Car\ncomponents: { AudioSource: { Clip: sounds/clips/Low, Loop: true, Volume: 3 } }\n");
    auto* source = car->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Clip.Get(), audio->Library().Get("Low").get()) << "one clip for the bank and the sources";
    EXPECT_TRUE(source->IsPlaying()) << "plays on activation";
    EXPECT_FLOAT_EQ(source->ClipLength(), 1.0f);

    car->SetWorldPosition({10.0f, 0.0f, 0.0f});
    // The frame passes the new position on; the 0.05 s rendered next is thrown away, so the change
    // of level is not measured.
    world.Frame(Frame);
    audio->GetMixer().RenderSeconds(0.05f);
    // 10 m out with full volume to 5 m gives half; to the listener's right, pan 0.8 of the way.
    const float side = 1.8f * 0.25f * 3.14159265f;
    auto [left, right] = Levels(0.1f);
    // The pan angle is 81 degrees. The level before panning is 0.19953 * 3 * 0.5, about 0.299,
    // which gives about 0.296 on the right and 0.047 on the left.
    EXPECT_NEAR(right, Tone * 3.0f * 0.5f * std::sin(side), 0.01f * Tone);
    EXPECT_NEAR(left, Tone * 3.0f * 0.5f * std::cos(side), 0.01f * Tone);

    // Turned round, the listener hears the car on its left.
    ears->SetWorldRotation(Euler(0.0f, 180.0f, 0.0f));
    world.Frame(Frame);
    audio->GetMixer().RenderSeconds(0.05f);
    std::tie(left, right) = Levels(0.1f);
    // With the sides swapped the left should be about 6.3 times the right, so a factor of 4 leaves
    // room.
    EXPECT_GT(left, 4.0f * right);
}

TEST_F(AudioComponents, DisabledSourceIgnoresPlayAndSwitchingOffStopsIt) {
    Object* object =
        Build("components: { AudioSource: { Clip: sounds/clips/Low, Loop: true, PlayOnActivate: false } }");
    auto* source = object->GetComponent<AudioSource>();
    EXPECT_FALSE(source->IsPlaying());
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // Enabling the source again must not make up for the ignored Play; it takes a new call to
    // start the sound.
    source->SetEnabled(true);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio->GetMixer().PlayingCount(), 0);
}

TEST_F(AudioComponents, SourceOverlapsOneShotsAndMutesWithoutStopping) {
    // A sound that is not spatial sits in the centre whatever the object's position. The source
    // has no clip of its own, as each one-shot brings one.
    Object* object = Build("components: { AudioSource: { Spatial: false, PlayOnActivate: false } }");
    auto* source = object->GetComponent<AudioSource>();
    const Asset<AudioClip> beep("sounds/clips/Hum", assets.Load<AudioClip>("sounds/clips/Hum"));
    source->PlayOneShot(beep);
    source->PlayOneShot(beep, 0.5f);
    EXPECT_EQ(audio->GetMixer().PlayingCount(), 2);
    // Both plays start together and are in phase, so their volumes add up to 1.5; the centred pan
    // gives each side cos 45 degrees of that, about 0.212.
    EXPECT_NEAR(Levels(0.1f).first, 1.5f * Tone * 0.70710678f, 0.01f * Tone);

    source->Mute = true;
    // Mute is a plain field, so it takes effect only when the frame reads it.
    world.Frame(Frame);
    audio->GetMixer().RenderSeconds(0.1f);
    EXPECT_LT(Levels(0.05f).first, 1e-6f);
    EXPECT_EQ(audio->GetMixer().PlayingCount(), 2) << "muted sounds run on";
}

TEST_F(AudioComponents, AnUnknownClipIsAnErrorNamingTheLine) {
    try {
        Build("name: Car\ncomponents:\n  AudioSource: { Clip: sounds/clips/Nope }\n");
        ADD_FAILURE() << "an unknown clip was accepted";
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("inline.yaml:3: no asset \"sounds/clips/Nope\""), std::string::npos)
            << error.what();
    }
}

} // namespace
} // namespace engine
