#pragma once

#include "engine/assets/Asset.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
}

/// Makes every plain interface graphic draw with the game's own UI shader (the one with the press flicker and the
/// highlights). The first one keeps the post and survives scene changes; a later one removes its own object.
class UIShadersOverride : public engine::Component {
public:
    engine::Asset<engine::Material> OverridingUIShader;

    /// The one in charge.
    static engine::Ref<UIShadersOverride> Instance;

    void OnCreate() override;
    void OnActivate() override;
};
