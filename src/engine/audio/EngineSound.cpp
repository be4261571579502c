/*
 * Drives two looping sources as one engine: rate and position go to both alike, while load and
 * volume pass through Balance, which sets each loop's level.
 */
#include "engine/audio/EngineSound.h"

#include <algorithm>

namespace engine {

EngineSound::EngineSound(Mixer& mixer, BusId bus, std::shared_ptr<const AudioClip> steadyClip,
                         std::shared_ptr<const AudioClip> loadClip)
    : steady(mixer, bus), rasp(mixer, bus) {
    steady.Clip = std::move(steadyClip);
    rasp.Clip = std::move(loadClip);
    steady.Loop = true;
    rasp.Loop = true;
    Balance();
}

void EngineSound::Start() {
    Balance();
    steady.Play();
    rasp.Play();
}

void EngineSound::Stop() {
    steady.Stop();
    rasp.Stop();
}

void EngineSound::SetRpm(float value) {
    // The floor keeps a zero or negative rate from reaching the sources.
    rate = std::max(0.01f, value);
    steady.SetPitch(rate);
    rasp.SetPitch(rate);
}

void EngineSound::SetLoad(float value) {
    load = std::clamp(value, 0.0f, 1.0f);
    Balance();
}

void EngineSound::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, MaxVoiceVolume);
    Balance();
}

void EngineSound::SetPosition(glm::vec3 position) {
    steady.SetPosition(position);
    rasp.SetPosition(position);
}

void EngineSound::Balance() {
    // At volume 1 and load 0.5 the steady loop gets 0.85 and the rasp 0.5; at full load, 0.7 and
    // 1.
    steady.SetVolume(volume * (1.0f - SteadyGivesWay * load));
    rasp.SetVolume(volume * load);
}

} // namespace engine
