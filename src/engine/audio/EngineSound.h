#pragma once

#include "engine/audio/SoundSource.h"

#include <memory>

namespace engine {

/// A car engine made of two loops played at one rate: a steady note, and a rasp that comes in with throttle.
/// The car sets the rate from its revs and the load from its throttle each frame. Stepping through gears is the
/// car's: at a shift it drops the rate (say from 1.8 back to 1.2) and lifts the load for the shift's moment; the
/// mixer glides the rate over a few milliseconds, so the fall is quick but never a click.
class EngineSound {
public:
    /// How much the steady note gives way as the rasp comes in, so full throttle is not simply louder.
    static constexpr float SteadyGivesWay = 0.3f;

    EngineSound(Mixer& mixer, BusId bus, std::shared_ptr<const AudioClip> steady,
                std::shared_ptr<const AudioClip> load);

    void Start();
    void Stop();
    bool IsPlaying() const { return steady.IsPlaying(); }

    /// Playback rate of both loops: 1 is the pitch they were made at, half idles, double nears the limiter.
    void SetRpm(float rate);
    /// 0 coasting to 1 full throttle.
    void SetLoad(float load);
    float Load() const { return load; }
    void SetVolume(float volume);
    float Volume() const { return volume; }
    void SetPosition(glm::vec3 position);

    /// The two loops, for their distance settings.
    SoundSource& SteadyLayer() { return steady; }
    SoundSource& LoadLayer() { return rasp; }

private:
    void Balance();

    SoundSource steady;
    SoundSource rasp;
    float rate = 1.0f;
    float load = 0.0f;
    float volume = 1.0f;
};

} // namespace engine
