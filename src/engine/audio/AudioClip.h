#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// Sample rate of everything the mixer outputs, in frames per second.
inline constexpr int OutputSampleRate = 48000;

/// A sound held in memory as 32-bit float samples, played by the mixer.
struct AudioClip {
    std::string Name;
    int Channels = 1;                  ///< 1 (mono) or 2 (stereo, interleaved left then right).
    int SampleRate = OutputSampleRate; ///< Frames per second of `Samples`.
    std::vector<float> Samples;        ///< Interleaved, nominally within [-1, 1].
    bool Seamless = false;             ///< Made to repeat: its last frame runs on into its first.

    std::size_t FrameCount() const { return Channels > 0 ? Samples.size() / std::size_t(Channels) : 0; }
    /// Seconds the clip lasts at pitch 1.
    float Length() const { return SampleRate > 0 ? float(double(FrameCount()) / SampleRate) : 0.0f; }
};

} // namespace engine
