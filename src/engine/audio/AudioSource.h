#pragma once

#include "engine/assets/Asset.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {

class SoundSource;

/// Plays sound from its object's position: an engine, a screech, a pickup. Switched off it ignores play requests
/// and stops what it plays; it follows its object every late frame. Field changes are heard from the end of the
/// frame, or at once by `Play`.
class AudioSource : public Component {
public:
    Asset<AudioClip> Clip; ///< Optional: what `Play` plays ("sounds/clips/Engine").
    float Volume = 1.0f;   ///< Gain, 0 to 3.
    float Pitch = 1.0f;    ///< Playback rate: 2 is an octave up.
    bool Loop = false;
    bool Mute = false;          ///< Plays on silently.
    bool PlayOnActivate = true; ///< Starts `Clip` each time the source is switched on.
    bool Spatial = true;        ///< Heard from its object's position; off, heard as is.
    float MinDistance = 5.0f;   ///< Metres at full volume.
    float MaxDistance = 100.0f; ///< Metres beyond which it gets no quieter.

    ~AudioSource() override;

    /// Starts `Clip` from its beginning.
    void Play();
    /// Plays a clip once over whatever plays, at `volumeScale` times `Volume`.
    void PlayOneShot(const Asset<AudioClip>& clip, float volumeScale = 1.0f);
    /// Stops the clip and the one-shots.
    void Stop();
    /// True while `Clip` plays.
    bool IsPlaying() const;
    /// Seconds of `Clip` at pitch 1.
    float ClipLength() const { return Clip ? Clip->Length() : 0.0f; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLateFrame() override;
    void OnRemoved() override;

private:
    void Sync();

    std::unique_ptr<SoundSource> sound; ///< None without an audio system in the world.
};

} // namespace engine
