/*
 * Tests the audio system as a whole: named groups, volumes, limits, delays, pausing, music and the
 * choice of output. Most tests start sounds, render the mix by hand and judge it by peak level and
 * frequency, since the bank's tones are told apart by pitch. After a change they render and
 * discard a short stretch, because levels fade instead of jumping. The last tests build their own
 * systems to cover a missing device, playback in real time and a faulty bank.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/SilentAudio.h"
#include "engine/audio/SoundDescription.h"
#include "engine/base/Log.h"
#include "support/ExpectedErrors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using test::Frequency;
using test::LogCatcher;
using test::MaxStep;
using test::Peak;
using test::TestSounds;

// The test bank's tones are sines of 0.2 (-14 dB) at full volume; a centred mono voice gives cos 45 degrees of that
// to each side.
constexpr float Tone = 0.19953f * 0.70710678f;

using GameAudio = test::SilentAudio;

TEST_F(GameAudio, PlaysNamedSoundsAtTheirOwnAndTheAskedVolume) {
    struct VolumeCase {
        const char* Group;
        float Asked;
        float Level;
    };
    // The asked volume multiplies the group's own, and values above 1 are not cut off: Quiet plays
    // at 0.5, so asking for 3 gives 1.5 times the tone.
    for (const VolumeCase& item :
         {VolumeCase{"Beep", 1.0f, Tone}, VolumeCase{"Quiet", 1.0f, 0.5f * Tone}, VolumeCase{"Beep", 0.3f, 0.3f * Tone},
          VolumeCase{"Beep", 3.0f, 3.0f * Tone}, VolumeCase{"Quiet", 3.0f, 1.5f * Tone}}) {
        EXPECT_NE(audio.PlayGroup(item.Group, item.Asked), 0u);
        // The beep lasts 0.2 s, so rendering 0.25 s plays it out and it does not add to the next
        // case's peak.
        const std::vector<float> output = Render(0.25f);
        EXPECT_NEAR(Peak(output), item.Level, item.Level * 0.01f) << item.Group << " at " << item.Asked;
    }
}

TEST_F(GameAudio, PlaysTheSameGroupTwiceInOneFrame) {
    audio.PlayGroup("Beep");
    // One play alone is the reference: two plays begun in the same frame must give exactly twice
    // each sample.
    const std::vector<float> once = Render(0.25f);
    const VoiceId first = audio.PlayGroup("Beep");
    const VoiceId second = audio.PlayGroup("Beep");
    EXPECT_NE(first, second);
    EXPECT_EQ(audio.GetMixer().PlayingCount(), 2);
    const std::vector<float> twice = Render(0.25f);
    // The samples of the two channels alternate, and an odd step visits both of them.
    for (std::size_t index = 0; index < once.size(); index += 997)
        EXPECT_FLOAT_EQ(twice[index], 2.0f * once[index]);
}

TEST_F(GameAudio, StopsEveryPlayOfAGroupAndNothingElse) {
    const VoiceId hum = audio.PlayGroup("Hum");
    const VoiceId humAgain = audio.PlayGroup("Hum");
    const VoiceId beep = audio.PlayGroup("Beep");
    Render(0.05f);
    audio.StopGroup("Hum");
    EXPECT_FALSE(audio.GetMixer().IsPlaying(hum));
    EXPECT_FALSE(audio.GetMixer().IsPlaying(humAgain));
    EXPECT_TRUE(audio.GetMixer().IsPlaying(beep));
    // Stopped voices no longer count as playing but still fade out; this stretch lets them go
    // silent before measuring. The beep is measured up to 0.17 s, within its 0.2 s.
    Render(0.02f);
    const std::vector<float> after = Render(0.1f);
    // The output holds two samples per frame, so half its size is the number of frames.
    EXPECT_NEAR(Frequency(after, 0, 0, after.size() / 2), 480.0f, 12.0f) << "only the beep is left";
    EXPECT_NEAR(Peak(after), Tone, Tone * 0.01f);
}

TEST_F(GameAudio, FadesTheOldestPlayWhenAGroupIsFull) {
    const VoiceId oldest = audio.PlayGroup("Hum");
    const VoiceId middle = audio.PlayGroup("Hum");
    const VoiceId newest = audio.PlayGroup("Hum");
    // The third play makes the oldest give up its place at once, even though its fade is still to
    // be heard.
    EXPECT_FALSE(audio.GetMixer().IsPlaying(oldest)) << "Hum allows two at once";
    EXPECT_TRUE(audio.GetMixer().IsPlaying(middle));
    EXPECT_TRUE(audio.GetMixer().IsPlaying(newest));
    const std::vector<float> output = Render(0.2f);
    // Cutting a voice off in the middle of a wave would show as a large jump between neighbouring
    // samples.
    EXPECT_LT(MaxStep(output, 0), 0.02f);
}

TEST_F(GameAudio, StopAllSoundsLeavesTheMusicPlaying) {
    audio.Music().Start("Low");
    audio.PlayGroup("Beep");
    audio.PlayGroup("Hum");
    audio.StopAllSounds();
    // The one voice left is the music; its 300 Hz below confirms that neither the beep nor the hum
    // survived.
    EXPECT_EQ(audio.GetMixer().PlayingCount(), 1);
    Render(0.05f);
    const std::vector<float> output = Render(0.2f);
    EXPECT_NEAR(Frequency(output, 0, 0, output.size() / 2), 300.0f, 6.0f);
}

TEST_F(GameAudio, ReportsTheFrameOfTheLatestNamedSound) {
    EXPECT_EQ(audio.LatestSoundFrame(), AudioSystem::NoSoundFrame);
    // A sound is stamped with the frame number of the latest update, here 41. Later updates
    // without a sound leave the stamp alone.
    audio.Update(0.016f, 41);
    audio.PlayGroup("Beep");
    audio.Update(0.016f, 42);
    audio.Update(0.016f, 43);
    EXPECT_EQ(audio.LatestSoundFrame(), 41);
    audio.PlayGroup("Quiet", 1.0f, 0.5f);
    EXPECT_EQ(audio.LatestSoundFrame(), 43) << "a delayed sound counts when it is asked for";
    {
        // The unknown group logs an error that this scope expects. The failed play returns 0 and
        // must not move the stamp on to 44.
        testsupport::ExpectedErrors errors;
        audio.Update(0.016f, 44);
        EXPECT_EQ(audio.PlayGroup("Missing"), 0u);
        EXPECT_TRUE(errors.Contains("no sound group \"Missing\""));
    }
    EXPECT_EQ(audio.LatestSoundFrame(), 43);
}

TEST_F(GameAudio, DelaysANamedSound) {
    audio.PlayGroup("Beep", 1.0f, 0.25f);
    const std::vector<float> output = Render(0.6f);
    const std::size_t start = std::size_t(0.25f * OutputSampleRate);
    // The delay is counted in frames and doubled for the two channels. Before that point the
    // output must be exactly zero, not just quiet.
    EXPECT_EQ(Peak(std::span(output).first(start * 2)), 0.0f);
    EXPECT_NEAR(Peak(std::span(output).subspan(start * 2)), Tone, Tone * 0.01f);
}

TEST_F(GameAudio, MasterVolumeSilencesEffectsAndPlaylistVolumeTheMusic) {
    audio.Music().Start("High");
    audio.PlayGroup("Hum");
    // The system's master volume covers effects but not music, so only the 500 Hz playlist is
    // heard, at about 0.071.
    audio.SetMasterVolume(0.0f);
    EXPECT_EQ(audio.MasterVolume(), 0.0f);
    Render(0.05f);
    std::vector<float> output = Render(0.2f);
    EXPECT_NEAR(Frequency(output, 0, 0, output.size() / 2), 500.0f, 6.0f);
    EXPECT_NEAR(Peak(output), 0.5f * Tone, Tone * 0.01f) << "the High playlist plays at 0.5";

    audio.SetMasterVolume(1.0f);
    // The music has a master volume of its own. The hum kept running while silenced, so it is
    // heard again without a new play.
    audio.Music().SetMasterVolume(0.0f);
    EXPECT_EQ(audio.Music().MasterVolume(), 0.0f);
    Render(0.05f);
    output = Render(0.2f);
    EXPECT_NEAR(Frequency(output, 0, 0, output.size() / 2), 240.0f, 6.0f);
    EXPECT_NEAR(Peak(output), Tone, Tone * 0.01f);
}

TEST_F(GameAudio, ChangesAGroupsVolumeWhileItPlays) {
    audio.PlayGroup("Hum");
    Render(0.05f);
    // The group is already sounding, so the new volume has to reach the running voice and not just
    // later plays.
    audio.SetGroupVolume("Hum", 0.25f);
    EXPECT_FLOAT_EQ(audio.GroupVolume("Hum"), 0.25f);
    Render(0.05f);
    EXPECT_NEAR(Peak(Render(0.2f)), 0.25f * Tone, Tone * 0.01f);
}

TEST_F(GameAudio, PlacesAGroupSoundInTheWorld) {
    audio.SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    // The test bank keeps the default of full volume within 5 m, then 5 / distance.
    audio.PlayGroupAt("Hum", {0.0f, 0.0f, 20.0f});
    Render(0.05f);
    // The sound is straight ahead at 20 m, so 5 / 20 gives a quarter of the tone, the same on both
    // sides.
    EXPECT_NEAR(Peak(Render(0.2f)), 0.25f * Tone, Tone * 0.01f);
}

TEST_F(GameAudio, VariesPitchWithinTheGroupsRange) {
    // Beep at 480 Hz and Hum at 240 Hz, each up to 10% off; both clips get picked.
    int low = 0;
    int high = 0;
    for (int play = 0; play < 12; ++play) {
        audio.PlayGroup("Varied");
        const std::vector<float> output = Render(0.15f);
        const float hertz = Frequency(output, 0, 480, output.size() / 2);
        // Hum varies up to 264 Hz and Beep down to 432 Hz, so 300 separates the two. The extra 14
        // Hz in the checks allows for the error of measuring a short stretch.
        if (hertz < 300.0f) {
            EXPECT_NEAR(hertz, 240.0f, 24.0f + 14.0f);
            ++low;
        } else {
            EXPECT_NEAR(hertz, 480.0f, 48.0f + 14.0f);
            ++high;
        }
        // The old play is stopped and its fade rendered away, or two tones would mix in the next
        // measurement.
        audio.StopAllSounds();
        Render(0.02f);
    }
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);
}

TEST_F(GameAudio, PauseHoldsMusicAndSoundsAndLetsThemGoOn) {
    audio.Music().Start("Low");
    const VoiceId beep = audio.PlayGroup("Beep");
    Render(0.1f);
    // The earlier state is kept and put back later instead of simply setting false, so this pause
    // does not undo one that was already in force.
    const bool wasPaused = audio.IsPaused();
    audio.SetPaused(true);
    Render(0.05f);
    // A full second passes while the beep has only about 0.1 s left; that it still counts as
    // playing shows that its time stood still.
    EXPECT_EQ(Peak(Render(1.0f)), 0.0f);
    EXPECT_TRUE(audio.GetMixer().IsPlaying(beep));
    audio.SetPaused(wasPaused);
    Render(0.2f);
    EXPECT_FALSE(audio.GetMixer().IsPlaying(beep));
    EXPECT_TRUE(audio.Music().IsPlaying());
}

TEST(AudioSystem, RunsSilentWithoutAnAudioDevice) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    // This changes the environment of the whole process, so the end of the test restores the old
    // value or removes the variable if there was none.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCatcher log;
    {
        AudioSystem audio(TestSounds(), AudioSystem::Output::Device);
        EXPECT_TRUE(audio.IsSilent());
        EXPECT_EQ(log.Count(LogLevel::Warning, "no audio device"), 1);
        // Sounds still run their course in real time, so the game behaves as if it could hear them.
        const VoiceId beep = audio.PlayGroup("Beep");
        // With no device the updates drive the mixer: 0.1 s leaves the 0.2 s beep running, and
        // 0.15 s more takes it past its end. The update of zero length adds no time.
        audio.Update(0.1f, 1);
        EXPECT_TRUE(audio.GetMixer().IsPlaying(beep));
        audio.Update(0.15f, 2);
        audio.Update(0.0f, 3);
        EXPECT_FALSE(audio.GetMixer().IsPlaying(beep));
    }
    if (before) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

TEST(AudioSystem, PlaysOnTheDevicesOwnThreadInRealTime) {
    // With the tests' dummy driver the mixer runs on the device's thread; without one, on the frames.
    AudioSystem audio(TestSounds(), AudioSystem::Output::Device);
    // Waiting here keeps the time spent preparing clips out of the time measured below.
    audio.Library().WaitUntilPrepared();
    audio.Music().Start("Low");
    const VoiceId beep = audio.PlayGroup("Beep");
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    double seconds = 0.0;
    // The limit of 3 s makes a voice that never ends fail the checks instead of hanging the test.
    for (std::int64_t frame = 1; audio.GetMixer().IsPlaying(beep) && seconds < 3.0; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = std::chrono::steady_clock::now();
        // The measured time is passed on, not the 10 ms asked for, since a sleep can take longer
        // and without a device this is what moves the mixer.
        audio.Update(std::chrono::duration<float>(now - last).count(), frame);
        last = now;
        seconds = std::chrono::duration<double>(now - start).count();
    }
    EXPECT_FALSE(audio.GetMixer().IsPlaying(beep));
    EXPECT_GT(seconds, 0.15) << "the 0.2 s beep ended early";
    EXPECT_LT(seconds, 2.0) << "the 0.2 s beep did not end";
    EXPECT_TRUE(audio.Music().IsPlaying());
}

TEST(AudioSystem, RefusesABankThatNamesAMissingSound) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "bad-bank";
    std::filesystem::create_directories(folder / "clips");
    // Beep is really there, so Boop is the only missing sound. Overwriting lets the test run again
    // in a folder left from before.
    std::filesystem::copy_file(TestSounds() / "clips" / "Beep.yaml", folder / "clips" / "Beep.yaml",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder / "Bank.yaml") << "groups:\n  Beep: { clips: [Beep] }\n  Boop: { clips: [Beep, Boop] }\n";
    try {
        AudioSystem audio(folder, AudioSystem::Output::Silent);
        ADD_FAILURE() << "a bank naming a missing sound was accepted";
    } catch (const DataError& error) {
        EXPECT_NE(std::string(error.what()).find("Bank.yaml:3: there is no sound \"Boop\""), std::string::npos)
            << error.what();
    }
}

} // namespace
} // namespace engine
