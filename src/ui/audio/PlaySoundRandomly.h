#pragma once

#include "engine/scene/Component.h"

/// Repeats the clip of the audio source on its object at random intervals and a random pitch (birds, a distant
/// horn): a pause in [`MinPause`, `MaxPause`] seconds, then one play at a pitch in [`MinPitch`, `MaxPitch`].
class PlaySoundRandomly : public engine::Component {
public:
    float MinPause = 0;
    float MaxPause = 0;
    float MinPitch = 1;
    float MaxPitch = 1;

    void OnActivate() override;

private:
    engine::Routine Play();
};
