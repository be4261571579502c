#pragma once

#include "engine/audio/Mixer.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace engine {

/// A sound emitter in the world (an engine, a tyre screech, a pickup): one clip that it plays, loops and stops,
/// and any number of overlapping one-shots on top, all following its position, volume, pitch and mute.
/// A disabled source ignores play requests. It stops whatever it plays when it goes.
class SoundSource {
public:
    SoundSource(Mixer& mixer, BusId bus);
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;
    ~SoundSource();

    std::shared_ptr<const AudioClip> Clip; ///< What `Play` plays; a change takes effect at the next `Play`.
    bool Loop = false;                     ///< Read by `Play`.
    bool Spatial = true;                   ///< Placed at `Position` around the listener; otherwise heard as is.
    float MinDistance = 5.0f;              ///< Metres; read when a voice starts.
    float MaxDistance = 100.0f;            ///< Metres.
    Rolloff Curve = Rolloff::Inverse;

    /// Gain from 0 to `MaxVoiceVolume`, applied at once to everything playing.
    void SetVolume(float volume);
    float Volume() const { return volume; }
    void SetPitch(float pitch);
    float Pitch() const { return pitch; }
    /// A muted source plays on silently, so unmuting picks up where the sound has got to.
    void SetMute(bool muted);
    bool IsMuted() const { return muted; }
    void SetPosition(glm::vec3 position);
    glm::vec3 Position() const { return position; }
    /// Disabling stops what plays; plays while disabled are ignored.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled; }

    /// Starts `Clip` from its beginning, cutting off its previous play.
    void Play();
    /// Plays a clip once on top of whatever plays, at `volumeScale` times the source's volume.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    /// Stops the clip and every one-shot.
    void Stop();
    /// True while `Clip` plays (one-shots not counted).
    bool IsPlaying() const;
    /// Seconds of `Clip` at pitch 1; 0 without one.
    float ClipLength() const { return Clip ? Clip->Length() : 0.0f; }

private:
    struct OneShot {
        VoiceId Voice = 0;
        float Scale = 1.0f;
    };

    VoiceId Start(std::shared_ptr<const AudioClip> clip, float gain, bool loop);
    float Gain(float scale) const { return muted ? 0.0f : volume * scale; }
    void ForgetEndedOneShots();

    Mixer& mixer;
    BusId bus;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool muted = false;
    bool enabled = true;
    glm::vec3 position{0.0f};
    VoiceId main = 0;
    std::vector<OneShot> oneShots;
};

} // namespace engine
