#include "engine/audio/AudioSystem.h"

#include "engine/audio/Loudness.h"
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace engine {
namespace {

/// Every authored sound sits within this band of loudness, so none is far louder than the others; the bank and
/// the game then set their volumes for the moment.
constexpr float LoudnessTarget = -18.5f; // LUFS
constexpr float LoudnessTolerance = 3.0f;
/// Peaks stay below full scale with room for the group volumes and pitch changes of the bank.
constexpr float HighestPeak = 0.95f;

float LargestStep(const AudioClip& clip, int channel) {
    float largest = 0.0f;
    const auto channels = std::size_t(clip.Channels);
    for (std::size_t frame = 1; frame < clip.FrameCount(); ++frame) {
        largest = std::fmax(largest, std::fabs(clip.Sample(frame * channels + std::size_t(channel)) -
                                               clip.Sample((frame - 1) * channels + std::size_t(channel))));
    }
    return largest;
}

class AuthoredSounds : public testing::Test {
protected:
    // Loading the game's bank checks that every group and playlist names a sound that exists. Synthesising them
    // all takes a moment, so the tests share one.
    static void SetUpTestSuite() {
        // A broken bank must fail the tests: gtest would only mark them skipped if this threw.
        try {
            shared =
                new AudioSystem(std::filesystem::path(SKARVOLE_SOURCE_ASSETS) / "sounds", AudioSystem::Output::Silent);
        } catch (const std::exception& error) {
            loadError = error.what();
        }
    }
    void SetUp() override { ASSERT_NE(shared, nullptr) << "the game's sound bank does not load: " << loadError; }
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }

    static inline AudioSystem* shared = nullptr;
    static inline std::string loadError;
    AudioSystem& Audio() { return *shared; }
};

TEST_F(AuthoredSounds, AreBalancedInLoudnessAndNeverClip) {
    const std::filesystem::path folder = std::filesystem::path(SKARVOLE_TEST_OUTPUT) / "sounds";
    std::filesystem::create_directories(folder);
    const std::vector<std::string> names = Audio().Library().Names();
    ASSERT_GE(names.size(), 11u);
    for (const std::string& name : names) {
        const auto clip = Audio().Library().Get(name);
        float peak = 0.0f;
        const std::vector<float> samples = clip->Unpacked();
        for (float sample : samples)
            peak = std::fmax(peak, std::fabs(sample));
        EXPECT_LE(peak, HighestPeak) << name;
        const float loudness = test::MomentaryLoudness(*clip, clip->Seamless);
        EXPECT_NEAR(loudness, LoudnessTarget, LoudnessTolerance) << name;
        // For listening: the build tree only, never the sources.
        EXPECT_TRUE(WriteWav(folder / (name + ".wav"), samples, clip->Channels, clip->SampleRate));
    }
}

TEST_F(AuthoredSounds, LoopsRunOnIntoTheirStart) {
    int loops = 0;
    for (const std::string& name : Audio().Library().Names()) {
        const auto clip = Audio().Library().Get(name);
        if (!clip->Seamless) continue;
        ++loops;
        const std::size_t last = clip->FrameCount() - 1;
        for (int channel = 0; channel < clip->Channels; ++channel) {
            const float seam = std::fabs(clip->Sample(std::size_t(channel)) -
                                         clip->Sample(last * std::size_t(clip->Channels) + std::size_t(channel)));
            EXPECT_LE(seam, LargestStep(*clip, channel)) << name;
        }
    }
    EXPECT_EQ(loops, 6) << "the engine, the tyres, the road, the boost and the two music loops";
}

} // namespace
} // namespace engine
