/*
 * Plays the engine sound through a real mixer with no audio device and judges the rendered
 * samples. A scene sets revs and load, then renders a stretch that continues from the last one, so
 * stretches joined in order make one recording. One test drives such a recording through gear
 * shifts and compares its largest step with that of the steady sound; the other compares coasting
 * with a plain looping source, and then with full load.
 */
#include "engine/audio/EngineSound.h"

#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace engine {
namespace {

using test::MaxStep;
using test::Peak;

// One game frame: the gear run changes revs and load at this pace, so each change falls on a frame
// border in the recording.
constexpr float FrameSeconds = 1.0f / 60.0f;

// Built on the first call and kept until the program ends, so the scenes share one set of clips.
SoundLibrary& GameSounds() {
    static SoundLibrary library(std::filesystem::path(SKARVOLE_SOURCE_ASSETS) / "sounds" / "clips");
    return library;
}

struct EngineScene {
    Mixer mixer;
    // Must stay declared after the mixer it is built on: members are built in order and destroyed
    // in reverse, so the mixer outlives it.
    EngineSound engine{mixer, Mixer::MasterBus, GameSounds().Get("Engine"), GameSounds().Get("EngineLoad")};

    EngineScene() {
        engine.SteadyLayer().Spatial = false;
        engine.LoadLayer().Spatial = false;
    }

    std::vector<float> Hold(float rpm, float load, float seconds) {
        engine.SetRpm(rpm);
        engine.SetLoad(load);
        return mixer.RenderSeconds(seconds);
    }
};

/// Mean square of the change between neighbouring frames: how much bright, fast-moving sound there is.
double Brightness(const std::vector<float>& stereo) {
    double sum = 0.0;
    // Even indices are the left channel; it starts at the second frame because the first has no
    // neighbour before it.
    for (std::size_t index = 2; index < stereo.size(); index += 2) {
        const double step = stereo[index] - stereo[index - 2];
        sum += step * step;
    }
    return sum / double(stereo.size() / 2);
}

TEST(EngineSound, StepsThroughGearsWithoutClicks) {
    // The steepest the engine's own sound gets: flat out at the top of a gear.
    EngineScene flatOut;
    flatOut.engine.Start();
    // Rendered and dropped, so the rise from silence does not count towards the steepest step.
    flatOut.Hold(1.8f, 1.0f, 0.2f);
    const float steepest = MaxStep(flatOut.Hold(1.8f, 1.0f, 0.5f), 0);

    // Four gears as a car drives them: revs climb, then fall back at each shift while the throttle lifts.
    EngineScene run;
    run.engine.Start();
    std::vector<float> output;
    float rpm = 0.6f;
    for (int gear = 0; gear < 4; ++gear) {
        const float top = 1.8f - 0.1f * float(gear);
        // Tops are 1.8, 1.7, 1.6 and 1.5; revs climb by 0.9, 0.6, 0.45 and 0.36 a second, so
        // higher gears pull more slowly.
        for (; rpm < top; rpm += 0.9f * FrameSeconds / (1.0f + 0.5f * float(gear))) {
            const std::vector<float> frame = run.Hold(rpm, 1.0f, FrameSeconds);
            output.insert(output.end(), frame.begin(), frame.end());
        }
        rpm = 1.15f + 0.05f * float(gear);
        for (float lifted = 0.0f; lifted < 0.15f; lifted += FrameSeconds) {
            const std::vector<float> frame = run.Hold(rpm, 0.0f, FrameSeconds);
            output.insert(output.end(), frame.begin(), frame.end());
        }
    }
    const std::vector<float> idle = run.Hold(0.5f, 0.0f, 1.0f);
    output.insert(output.end(), idle.begin(), idle.end());
    run.engine.Stop();
    // Joined to the recording, so a cut at the stop would show as a step.
    const std::vector<float> stopped = run.mixer.RenderSeconds(0.1f);
    output.insert(output.end(), stopped.begin(), stopped.end());

    EXPECT_LE(Peak(output), 1.0f);
    EXPECT_LT(MaxStep(output, 0), steepest * 1.1f);
    EXPECT_FALSE(run.engine.IsPlaying());
    const std::filesystem::path folder = std::filesystem::path(SKARVOLE_TEST_OUTPUT) / "sounds";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(WriteWav(folder / "EngineGearRun.wav", output, 2, OutputSampleRate));
}

TEST(EngineSound, BringsInTheRaspWithLoad) {
    EngineScene coasting;
    coasting.engine.Start();
    const std::vector<float> gentle = coasting.Hold(1.0f, 0.0f, 0.5f);

    Mixer mixer;
    SoundSource alone(mixer, Mixer::MasterBus);
    alone.Spatial = false;
    alone.Loop = true;
    alone.Clip = GameSounds().Get("Engine");
    alone.Play();
    // Compares float by float with no tolerance: at zero load the load layer must add nothing at
    // all.
    EXPECT_EQ(gentle, mixer.RenderSeconds(0.5f)) << "coasting is the steady note alone";

    EngineScene pulling;
    pulling.engine.Start();
    const std::vector<float> hard = pulling.Hold(1.0f, 1.0f, 0.5f);
    // Revs are the same in both scenes, so the load alone must double the brightness.
    EXPECT_GT(Brightness(hard), 2.0 * Brightness(gentle));
    EXPECT_FLOAT_EQ(pulling.engine.Load(), 1.0f);
}

} // namespace
} // namespace engine
