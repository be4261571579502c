#pragma once

#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

/// Lets events wired on an object (a button, an animation) play a sound placed in the scene: `PlayAudio` plays the
/// source's clip once, over whatever it is playing.
class ExposeAudio : public engine::Component {
public:
    engine::Ref<engine::AudioSource> Audio;

    /// `volume` is the gain of this one play, 0 to 3.
    void PlayAudio(float volume);
};
