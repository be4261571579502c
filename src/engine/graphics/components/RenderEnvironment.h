#pragma once

#include "engine/assets/Asset.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"

namespace engine {

/// A scene's look, given in data: sky, fog, ambient light and shadow reach. While active it is what the renderer
/// uses; the ambient light is a sky colour from above, a horizon colour from the sides and a ground colour from
/// below, turned into harmonics.
class RenderEnvironment : public Component {
public:
    /// Material of the sky behind everything; optional.
    Asset<Material> Sky;
    bool Fog = true;
    Color FogColor{0.72f, 0.8f, 0.88f, 1.0f};
    float FogStart = 40.0f; ///< Metres.
    float FogEnd = 250.0f;  ///< Metres.
    Color AmbientSky{0.42f, 0.5f, 0.66f, 1.0f};
    Color AmbientEquator{0.36f, 0.38f, 0.42f, 1.0f};
    Color AmbientGround{0.22f, 0.2f, 0.18f, 1.0f};
    float ShadowDistance = 60.0f; ///< Metres.

    /// Writes the look into the renderer's settings (done on activation; call again after changing fields).
    void Apply() const;

    void OnActivate() override;
};

} // namespace engine
