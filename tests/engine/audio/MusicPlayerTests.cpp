/*
 * Measures the music player by rendering a silent audio system and inspecting the samples:
 * frequency tells which track is heard, peak tells its level, and the largest step between samples
 * would show a click. The fixture's tests go through Render, which mixes a piece and then runs one
 * update, so an update falls between any two pieces. The tests about unmade tracks wire up mixer,
 * library and player by hand, which lets them choose when a track is made and when Update runs.
 */
#include "engine/audio/MusicPlayer.h"

#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/SilentAudio.h"
#include "engine/audio/SoundLibrary.h"
#include "support/ExpectedErrors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using test::Frequency;
using test::MaxStep;
using test::Peak;

// Peak of a bank sine in one channel: -14 dB is 10^(-14/20) = 0.19953, and a centred sound keeps
// 0.7071 of that on each side, about 0.141.
constexpr float Tone = 0.19953f * 0.70710678f;
constexpr std::size_t Frames(float seconds) {
    return std::size_t(seconds * OutputSampleRate + 0.5f);
}

using Music = test::SilentAudio;

/// Peak of one channel over [from, to) seconds of a rendering.
float PeakBetween(const std::vector<float>& output, float from, float to) {
    // Two samples make a frame, hence the doubling. subspan does not check its range, so `to` must
    // not pass the end of the rendering.
    return Peak(std::span(output).subspan(Frames(from) * 2, (Frames(to) - Frames(from)) * 2));
}

TEST_F(Music, SwitchesPlaylistsWithACrossFadeAndNoClick) {
    MusicPlayer& music = audio.Music();
    music.Start("Low");
    EXPECT_EQ(music.Current(), "Low");
    std::vector<float> output = Render(0.5f);
    music.Start("High");
    EXPECT_EQ(music.Current(), "High");
    const std::vector<float> switching = Render(2.0f);
    // Joined, both pieces share one time line with the switch at 0.5 s, and MaxStep sees the seam
    // too.
    output.insert(output.end(), switching.begin(), switching.end());

    EXPECT_NEAR(Frequency(output, 0, Frames(0.05f), Frames(0.5f)), 300.0f, 6.0f);
    EXPECT_NEAR(Frequency(output, 0, Frames(1.6f), Frames(2.5f)), 500.0f, 6.0f);
    // Halfway through the fade both can be heard; the loud old one has gone below half.
    EXPECT_GT(PeakBetween(output, 0.95f, 1.05f), 0.6f * Tone);
    EXPECT_NEAR(PeakBetween(output, 2.0f, 2.5f), 0.5f * Tone, 0.01f * Tone) << "High plays at 0.5";
    // Neither the switch nor either seam steps further than the louder sine does by itself.
    const float sineStep = Tone * 2.0f * 3.1416f * 300.0f / OutputSampleRate;
    // Low sets the bound: 300 Hz at full level is steeper than 500 Hz at 0.5, which counts as 250.
    EXPECT_LT(MaxStep(output, 0), sineStep * 1.05f);
}

TEST_F(Music, KeepsPlayingWhenAskedForThePlaylistItIsPlaying) {
    audio.Music().Start("Low");
    std::vector<float> output = Render(0.3f);
    audio.Music().Start("Low");
    const std::vector<float> more = Render(0.3f);
    output.insert(output.end(), more.begin(), more.end());

    AudioSystem untouched(test::TestSounds(), AudioSystem::Output::Silent);
    untouched.Library().WaitUntilPrepared();
    untouched.Music().Start("Low");
    // Exact equality: a second Start that restarted the track or its fade-in would change samples
    // after 0.3 s.
    EXPECT_EQ(output, untouched.GetMixer().RenderSeconds(0.6f));
}

TEST(MusicBeforeItsTrackIsMade, StartsOnceMadeAsIfAskedForThen) {
    // A library with no worker: the track exists only once something makes it.
    auto play = [](bool madeFirst) {
        Mixer mixer;
        SoundLibrary library(test::TestSounds() / "clips");
        MusicPlayer music(mixer, mixer.AddBus(Mixer::MasterBus), library);
        music.Add({.Name = "Low", .Tracks = {"Low"}, .Volume = 0.5f});
        if (madeFirst) library.Get("Low");
        music.Start("Low");
        music.Start("Low");
        EXPECT_EQ(music.Current(), "Low");
        EXPECT_EQ(music.IsPlaying(), madeFirst) << "no wait for a track being made";
        library.Get("Low");
        // Nothing has been rendered before this point in either case, so both renderings begin
        // with the fade-in and can match sample for sample.
        music.Update();
        EXPECT_TRUE(music.IsPlaying());
        return mixer.RenderSeconds(0.5f);
    };
    EXPECT_EQ(play(false), play(true)) << "the same fade-in and level, only later";
}

TEST(MusicBeforeItsTrackIsMade, StoppedWhileWaitingStaysSilent) {
    Mixer mixer;
    SoundLibrary library(test::TestSounds() / "clips");
    MusicPlayer music(mixer, mixer.AddBus(Mixer::MasterBus), library);
    music.Add({.Name = "Low", .Tracks = {"Low"}});
    music.Start("Low");
    // Stop must also drop the waiting request, or the Update after the track is made would start
    // it.
    music.Stop();
    library.Get("Low");
    music.Update();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(music.Current(), "");
}

TEST_F(Music, IgnoresAPlaylistItDoesNotHave) {
    audio.Music().Start("Low");
    testsupport::ExpectedErrors errors;
    audio.Music().Start("Missing");
    EXPECT_TRUE(errors.Contains("no playlist \"Missing\""));
    EXPECT_EQ(audio.Music().Current(), "Low");
    EXPECT_TRUE(audio.Music().IsPlaying());
}

TEST_F(Music, FadesEveryPlaylistsOwnVolume) {
    MusicPlayer& music = audio.Music();
    music.Start("Low");
    Render(0.1f);
    music.FadeAll(0.0f, 1.0f);
    // Volume reports the fade's target at once, before anything is rendered, and for playlists
    // that are not playing as well.
    EXPECT_EQ(music.Volume("Low"), 0.0f);
    EXPECT_EQ(music.Volume("High"), 0.0f);
    const std::vector<float> fading = Render(1.2f);
    EXPECT_NEAR(PeakBetween(fading, 0.49f, 0.51f), 0.5f * Tone, 0.02f * Tone);
    EXPECT_EQ(PeakBetween(fading, 1.0f, 1.2f), 0.0f);
    EXPECT_TRUE(music.IsPlaying()) << "faded out is not stopped";

    // As the menus do after a race: switch while silent, then fade everything back up.
    music.Start("High");
    music.FadeAll(1.0f, 0.1f);
    // Long enough for the one-second cross-fade to High, not just for the 0.1 s volume fade.
    Render(1.1f);
    EXPECT_NEAR(Peak(Render(0.2f)), 0.5f * Tone, 0.01f * Tone);
    EXPECT_EQ(music.Volume("Low"), 1.0f);
}

TEST_F(Music, PlaysAListsTracksInTurn) {
    MusicPlayer& music = audio.Music();
    music.Start("Pair");
    const std::vector<float> first = Render(0.3f);
    // Dropped output: the measured pieces cover 0 to 0.3, 0.32 to 0.57 and 0.63 to 0.88 s, which
    // keeps the track changes out of them.
    Render(0.02f);
    const std::vector<float> second = Render(0.25f);
    Render(0.06f);
    const std::vector<float> third = Render(0.25f);
    EXPECT_NEAR(Frequency(first, 0, Frames(0.01f), Frames(0.29f)), 300.0f, 8.0f);
    EXPECT_NEAR(Frequency(second, 0, Frames(0.02f), Frames(0.25f)), 700.0f, 10.0f);
    EXPECT_NEAR(Frequency(third, 0, Frames(0.02f), Frames(0.25f)), 300.0f, 10.0f) << "back to the first";
}

TEST_F(Music, StopsWithAFade) {
    MusicPlayer& music = audio.Music();
    music.Start("Low");
    Render(0.1f);
    music.Stop(0.5f);
    // The player counts as stopped at once, although the old track is still heard for the 0.5 s of
    // the fade.
    EXPECT_EQ(music.Current(), "");
    EXPECT_FALSE(music.IsPlaying());
    const std::vector<float> output = Render(0.6f);
    EXPECT_NEAR(PeakBetween(output, 0.24f, 0.26f), 0.5f * Tone, 0.03f * Tone);
    EXPECT_LT(PeakBetween(output, 0.5f, 0.6f), 1e-6f);
}

} // namespace
} // namespace engine
