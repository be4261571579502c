#pragma once

#include "engine/scene/Component.h"

/// Sets a scene's sky and tells the rest of the game whether the scene is lit for night: the loader's shader
/// warm-up compiles the night variants (car spotlights) only then.
class SkyboxSetter : public engine::Component {
public:
    /// The scene's environment is night.
    bool Night = false;

    /// True while an active setter of the current scene says night.
    static bool IsEnvironmentNight;

    void OnActivate() override;
    void OnDeactivate() override;
};
