#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Sample rate of everything the mixer outputs, in frames per second.
inline constexpr int OutputSampleRate = 48000;

/// A sound held in memory, played by the mixer: as 32-bit float samples when made, or packed to 16 bits (half the
/// memory, and quantisation noise some 90 dB below full scale) once the library keeps it.
struct AudioClip {
    /// The float value of one step of a packed sample.
    static constexpr float PackedStep = 1.0f / 32768.0f;

    std::string Name;
    int Channels = 1;                  ///< 1 (mono) or 2 (stereo, interleaved left then right).
    int SampleRate = OutputSampleRate; ///< Frames per second of the samples.
    std::vector<float> Samples;        ///< Interleaved, nominally within [-1, 1]; empty once packed.
    std::vector<std::int16_t> Packed;  ///< The same, in steps of `PackedStep`, when packed.
    bool Seamless = false;             ///< Made to repeat: its last frame runs on into its first.

    std::size_t SampleCount() const { return Packed.empty() ? Samples.size() : Packed.size(); }
    /// One interleaved sample, packed or not.
    float Sample(std::size_t index) const {
        return Packed.empty() ? Samples[index] : float(Packed[index]) * PackedStep;
    }
    std::size_t FrameCount() const { return Channels > 0 ? SampleCount() / std::size_t(Channels) : 0; }
    /// Seconds the clip lasts at pitch 1.
    float Length() const { return SampleRate > 0 ? float(double(FrameCount()) / SampleRate) : 0.0f; }

    /// Moves the float samples into `Packed`, rounded to the nearest step and held within its range.
    void Pack();
    /// Every sample as a float, packed or not.
    std::vector<float> Unpacked() const;
};

} // namespace engine
