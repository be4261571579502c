/*
 * Plays clips through a sound source into a mixer of its own and checks both the number of playing
 * voices and the rendered samples. Constant clips make levels exact and sines give a pitch to
 * measure. Time passes only when a test calls RenderSeconds, so the moment a clip ends can be
 * worked out from the lengths rendered.
 */
#include "engine/audio/SoundSource.h"

#include "engine/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using test::ConstantClip;
using test::Peak;
using test::SineClip;

// Share of a centred mono clip that reaches each side, the square root of one half; the powers of
// both sides add up to 1.
constexpr float Centre = 0.70710678f;

/// A source at the listener, so that distance plays no part unless a test moves it.
struct SourceAtListener {
    // Must stay above the source: members are built in order, and the source is given this mixer;
    // it is also destroyed after the source.
    Mixer mixer;
    SoundSource source{mixer, Mixer::MasterBus};

    SourceAtListener() {
        mixer.SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
        source.Clip = SineClip(480.0f, 0.5f, 0.2f);
    }
};

TEST(SoundSource, IgnoresPlayWhileDisabledAndStopsWhenDisabled) {
    SourceAtListener scene;
    SoundSource& source = scene.source;
    source.SetEnabled(false);
    source.Play();
    source.PlayOneShot(SineClip(480.0f, 0.5f));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(scene.mixer.PlayingCount(), 0);

    source.SetEnabled(true);
    source.Play();
    source.PlayOneShot(SineClip(480.0f, 0.5f));
    EXPECT_TRUE(source.IsPlaying());
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    // Disabling ends the one-shot along with the clip, since the count covers both.
    EXPECT_EQ(scene.mixer.PlayingCount(), 0);
}

TEST(SoundSource, OverlapsOneShotsOnTopOfItsClip) {
    SourceAtListener scene;
    SoundSource& source = scene.source;
    const auto shot = ConstantClip(0.1f, 0.2f);
    for (int count = 0; count < 3; ++count)
        source.PlayOneShot(shot);
    EXPECT_FALSE(source.IsPlaying()) << "one-shots are not the source's clip";
    EXPECT_EQ(scene.mixer.PlayingCount(), 3);
    const std::vector<float> output = scene.mixer.RenderSeconds(0.1f);
    // The last right-hand sample, 0.1 s into shots of 0.2 s: three times 0.1 times 0.7071 is about
    // 0.212.
    EXPECT_FLOAT_EQ(output.back(), 3.0f * 0.1f * Centre);

    source.Play();
    source.Play();
    // Three one-shots, still halfway through, plus a single voice for the clip.
    EXPECT_EQ(scene.mixer.PlayingCount(), 4) << "playing the clip again restarts it";
    source.Stop();
    EXPECT_EQ(scene.mixer.PlayingCount(), 0);
}

TEST(SoundSource, MutesWithoutLosingItsPlace) {
    SourceAtListener scene;
    SoundSource& source = scene.source;
    source.Clip = ConstantClip(0.2f, 0.3f);
    source.Play();
    scene.mixer.RenderSeconds(0.05f);
    source.SetMute(true);
    const std::vector<float> muted = scene.mixer.RenderSeconds(0.1f);
    EXPECT_LT(std::fabs(muted.back()), 1e-6f);
    EXPECT_TRUE(source.IsPlaying());
    source.SetMute(false);
    scene.mixer.RenderSeconds(0.05f);
    EXPECT_TRUE(source.IsPlaying());
    // Rendered time is now 0.05 + 0.1 + 0.05 + 0.11 = 0.31 s, just past the clip's 0.3 s. Had
    // muting paused it, only 0.21 s would have been played.
    scene.mixer.RenderSeconds(0.11f);
    EXPECT_FALSE(source.IsPlaying()) << "it ran on while muted, so it ends on time";
}

TEST(SoundSource, AppliesVolumeAndPitchToEverythingPlaying) {
    SourceAtListener scene;
    SoundSource& source = scene.source;
    source.Loop = true;
    source.Play();
    source.PlayOneShot(SineClip(480.0f, 2.0f, 0.2f));
    // Set after both voices have started, so the change has to reach voices already playing: 480
    // Hz times 1.5 is 720 Hz.
    source.SetPitch(1.5f);
    source.SetVolume(3.0f);
    EXPECT_FLOAT_EQ(source.Volume(), 3.0f) << "volumes up to 3 are taken as asked";
    const std::vector<float> output = scene.mixer.RenderSeconds(0.3f);
    EXPECT_NEAR(test::Frequency(output, 0, 2400, output.size() / 2), 720.0f, 8.0f);
    // Two sines in step at 0.2 each, tripled.
    EXPECT_NEAR(Peak(std::span(output).subspan(4800)), 2.0f * 0.2f * 3.0f * Centre, 0.01f);
    source.SetVolume(7.0f);
    // A volume above the limit is clamped, and Volume returns the clamped value, not the requested
    // one.
    EXPECT_FLOAT_EQ(source.Volume(), MaxVoiceVolume);
}

TEST(SoundSource, FollowsItsPosition) {
    SourceAtListener scene;
    SoundSource& source = scene.source;
    source.Clip = ConstantClip(0.5f, 1.0f);
    source.SetPosition({10.0f, 0.0f, 0.0f});
    source.Play();
    std::vector<float> output = scene.mixer.RenderSeconds(0.05f);
    // Samples alternate left and right, so the last one is right and the one before it is left.
    EXPECT_GT(output.back(), 4.0f * output[output.size() - 2]) << "to the right";
    source.SetPosition({-10.0f, 0.0f, 0.0f});
    output = scene.mixer.RenderSeconds(0.05f);
    EXPECT_GT(output[output.size() - 2], 4.0f * output.back()) << "to the left";

    source.Spatial = false;
    source.Play();
    output = scene.mixer.RenderSeconds(0.05f);
    // The source is still 10 units to the left, yet neither distance nor direction changes its
    // level.
    EXPECT_FLOAT_EQ(output.back(), 0.5f * Centre) << "not spatial: heard as is";
}

TEST(SoundSource, KnowsItsClipsLength) {
    SourceAtListener scene;
    EXPECT_FLOAT_EQ(scene.source.ClipLength(), 0.5f);
    // Having no clip is allowed: the length is then 0 and Play starts nothing.
    scene.source.Clip = nullptr;
    EXPECT_FLOAT_EQ(scene.source.ClipLength(), 0.0f);
    scene.source.Play();
    EXPECT_FALSE(scene.source.IsPlaying());
}

} // namespace
} // namespace engine
