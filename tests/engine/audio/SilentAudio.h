#pragma once

#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::test {

/// The test bank under tests/assets/sounds: plain sines of 0.2 (-14 dB) whose levels are easy to work out.
inline std::filesystem::path TestSounds() {
    return std::filesystem::path(SKARVOLE_TEST_ASSETS) / "sounds";
}

/// Collects log lines for the duration of a test.
class LogCatcher {
public:
    LogCatcher() {
        previous = Log::SetSink([this](LogLevel level, std::string_view, std::string_view message) {
            lines.push_back({level, std::string(message)});
        });
    }
    ~LogCatcher() { Log::SetSink(previous); }

    int Count(LogLevel level, std::string_view containing) const {
        int count = 0;
        for (const auto& [lineLevel, text] : lines)
            count += lineLevel == level && text.find(containing) != std::string::npos;
        return count;
    }

private:
    Log::Sink previous;
    std::vector<std::pair<LogLevel, std::string>> lines;
};

/// An audio system on the test bank without a device, mixed on the test's own thread so its output can be read.
class SilentAudio : public testing::Test {
protected:
    AudioSystem audio{TestSounds(), AudioSystem::Output::Silent};
    std::int64_t frame = 100;

    SilentAudio() { audio.Library().WaitUntilPrepared(); }

    /// Mixes `seconds` of output, then runs a frame's update (the silent device itself mixes nothing at delta 0).
    std::vector<float> Render(float seconds) {
        std::vector<float> output = audio.GetMixer().RenderSeconds(seconds);
        audio.Update(0.0f, ++frame);
        return output;
    }
};

} // namespace engine::test
