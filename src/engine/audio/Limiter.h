#pragma once

#include <span>

namespace engine {

/// The last stage of the mix: holds peaks of a loud sum down to `Threshold` with a fast attack and a slow
/// release, then rounds off whatever still gets through, so the output never leaves [-1, 1]. A mix that stays
/// below the threshold passes unchanged.
class Limiter {
public:
    static constexpr float Threshold = 0.89f;       ///< Peak level the gain is pulled to (about -1 dBFS).
    static constexpr float AttackSeconds = 0.0005f; ///< Time constant of the gain falling on a peak.
    static constexpr float ReleaseSeconds = 0.25f;  ///< Time constant of the gain recovering afterwards.

    explicit Limiter(int sampleRate);

    /// Limits interleaved stereo frames in place.
    void Process(std::span<float> stereo);
    /// Current gain reduction factor: 1 while the mix is below the threshold.
    float Gain() const { return gain; }

    /// Linear up to the threshold, then bends smoothly toward, and never past, full scale.
    static float SoftClip(float sample);

private:
    float attack;
    float release;
    float gain = 1.0f;
};

} // namespace engine
