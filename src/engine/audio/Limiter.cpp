#include "engine/audio/Limiter.h"

#include <cmath>

namespace engine {
namespace {

float SmoothingFactor(float seconds, int sampleRate) {
    return 1.0f - std::exp(-1.0f / (seconds * float(sampleRate)));
}

} // namespace

Limiter::Limiter(int sampleRate)
    : attack(SmoothingFactor(AttackSeconds, sampleRate)), release(SmoothingFactor(ReleaseSeconds, sampleRate)) {}

float Limiter::SoftClip(float sample) {
    const float size = std::fabs(sample);
    if (!(size > Threshold)) return sample;
    // Above the knee, tanh keeps the slope continuous and approaches full scale without reaching past it.
    const float headroom = 1.0f - Threshold;
    const float bent = Threshold + headroom * std::tanh((size - Threshold) / headroom);
    return std::copysign(std::fmin(bent, 1.0f), sample);
}

void Limiter::Process(std::span<float> stereo) {
    for (std::size_t index = 0; index + 1 < stereo.size(); index += 2) {
        float& left = stereo[index];
        float& right = stereo[index + 1];
        const float peak = std::fmax(std::fabs(left), std::fabs(right));
        const float wanted = peak > Threshold ? Threshold / peak : 1.0f;
        gain += (wanted - gain) * (wanted < gain ? attack : release);
        // Settling toward 1 from below never quite arrives in floating point; snap so a quiet mix is untouched.
        if (gain > 0.99999f && wanted == 1.0f) gain = 1.0f;
        left = SoftClip(left * gain);
        right = SoftClip(right * gain);
    }
}

} // namespace engine
