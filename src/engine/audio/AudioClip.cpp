#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioClip::Pack() {
    if (Samples.empty()) return;
    Packed.resize(Samples.size());
    for (std::size_t index = 0; index < Samples.size(); ++index) {
        const float steps = std::nearbyint(Samples[index] / PackedStep);
        Packed[index] = std::int16_t(std::clamp(steps, -32768.0f, 32767.0f));
    }
    // Assigning `{}` would empty the vector through its initialiser-list overload and keep the buffer: every clip
    // the library holds would still take its float size on top of its packed one.
    std::vector<float>().swap(Samples);
}

std::vector<float> AudioClip::Unpacked() const {
    std::vector<float> samples(SampleCount());
    for (std::size_t index = 0; index < samples.size(); ++index)
        samples[index] = Sample(index);
    return samples;
}

} // namespace engine
