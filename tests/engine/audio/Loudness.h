#pragma once

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine::test {

/// Loudest momentary loudness of a clip, in LUFS: the standard broadcast weighting (a high shelf for the
/// head's effect and a high-pass that ignores rumble), mean square over 400 ms windows every 100 ms, summed
/// over channels as the mixer would play the clip. A mono clip counts as it sounds centred, in both ears. Short
/// sounds are measured padded with silence, as the ear integrates them; loops wrap round.
inline float MomentaryLoudness(const AudioClip& clip, bool loop) {
    struct Stage {
        std::array<double, 3> Feed;
        std::array<double, 2> Back;
    };
    // The weighting's published coefficients for 48 kHz.
    constexpr Stage Shelf{{1.53512485958697, -2.69169618940638, 1.19839281085285},
                          {-1.69065929318241, 0.73248077421585}};
    constexpr Stage HighPass{{1.0, -2.0, 1.0}, {-1.99004745483398, 0.99007225036621}};
    const std::size_t frames = clip.FrameCount();
    const std::size_t window = std::size_t(0.4 * OutputSampleRate);
    const std::size_t hop = std::size_t(0.1 * OutputSampleRate);
    // A loop is measured over two rounds after one round to settle the filters; a one-shot with a window of
    // silence after it.
    const std::size_t settle = loop ? frames : 0;
    const std::size_t span = loop ? settle + 2 * frames : frames + window;

    std::vector<double> power(span, 0.0);
    for (int channel = 0; channel < clip.Channels; ++channel) {
        std::array<double, 2> shelfState{};
        std::array<double, 2> passState{};
        auto run = [](const Stage& stage, std::array<double, 2>& state, double input) {
            const double output = stage.Feed[0] * input + state[0];
            state[0] = stage.Feed[1] * input - stage.Back[0] * output + state[1];
            state[1] = stage.Feed[2] * input - stage.Back[1] * output;
            return output;
        };
        for (std::size_t frame = 0; frame < span; ++frame) {
            const bool inside = loop || frame < frames;
            const double sample =
                inside ? clip.Sample((frame % frames) * std::size_t(clip.Channels) + std::size_t(channel)) : 0.0;
            // A centred mono voice reaches each ear at cos 45 degrees, so its two ears add up to its own power.
            const double weighted = run(HighPass, passState, run(Shelf, shelfState, sample));
            power[frame] += weighted * weighted;
        }
    }
    double loudest = 0.0;
    for (std::size_t start = settle; start + window <= span; start += hop) {
        double sum = 0.0;
        for (std::size_t frame = start; frame < start + window; ++frame)
            sum += power[frame];
        loudest = std::max(loudest, sum / double(window));
    }
    return float(-0.691 + 10.0 * std::log10(std::max(loudest, 1e-12)));
}

} // namespace engine::test
