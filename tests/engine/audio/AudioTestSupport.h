#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::test {

/// A mono clip holding one level throughout: its own sample-to-sample step is zero, so any step in the mix
/// comes from the mixer.
inline std::shared_ptr<const AudioClip> ConstantClip(float level, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->Name = "constant";
    clip->Samples.assign(std::size_t(std::lround(seconds * OutputSampleRate)), level);
    return clip;
}

/// A mono sine of `frequency` Hz; a whole number of cycles per second keeps a one-second loop seamless.
inline std::shared_ptr<const AudioClip> SineClip(float frequency, float seconds, float level = 0.5f) {
    auto clip = std::make_shared<AudioClip>();
    clip->Name = "sine";
    const auto frames = std::size_t(std::lround(seconds * OutputSampleRate));
    clip->Samples.resize(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        clip->Samples[frame] =
            level * float(std::sin(2.0 * 3.141592653589793 * frequency * double(frame) / double(OutputSampleRate)));
    }
    return clip;
}

/// One channel (0 left, 1 right) of interleaved stereo frames.
inline std::vector<float> Channel(std::span<const float> stereo, int channel) {
    std::vector<float> samples;
    samples.reserve(stereo.size() / 2);
    for (std::size_t index = std::size_t(channel); index < stereo.size(); index += 2)
        samples.push_back(stereo[index]);
    return samples;
}

/// Largest change between neighbouring frames of one channel: the size of the worst click.
inline float MaxStep(std::span<const float> stereo, int channel) {
    float largest = 0.0f;
    for (std::size_t index = 2 + std::size_t(channel); index < stereo.size(); index += 2) {
        largest = std::fmax(largest, std::fabs(stereo[index] - stereo[index - 2]));
    }
    return largest;
}

inline float Peak(std::span<const float> samples) {
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::fmax(peak, std::fabs(sample));
    return peak;
}

/// Renders `frames` frames in calls of `block` frames, as an audio device with that buffer size would.
inline std::vector<float> RenderInBlocks(Mixer& mixer, std::size_t frames, std::size_t block) {
    std::vector<float> output(frames * 2);
    for (std::size_t done = 0; done < frames; done += block) {
        const std::size_t count = std::min(block, frames - done);
        mixer.Render(std::span<float>(output.data() + done * 2, count * 2));
    }
    mixer.Update();
    return output;
}

/// Upward zero crossings per second of one channel, over frames [from, to).
inline float Frequency(std::span<const float> stereo, int channel, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t frame = from + 1; frame < to; ++frame) {
        const float before = stereo[(frame - 1) * 2 + std::size_t(channel)];
        const float now = stereo[frame * 2 + std::size_t(channel)];
        if (before < 0.0f && now >= 0.0f) ++crossings;
    }
    return float(crossings) * float(OutputSampleRate) / float(to - from);
}

} // namespace engine::test
