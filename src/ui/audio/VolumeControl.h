#pragma once

#include "engine/scene/Component.h"

/// Mutes the audio source on its object when the player has switched sound off. It reads the setting once, in its
/// first frame; a scene that starts before any profile is loaded leaves the source as it is.
class VolumeControl : public engine::Component {
public:
    void OnFirstFrame() override;
};
