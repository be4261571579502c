#pragma once

#include "engine/graphics/RenderScene.h"
#include "engine/scene/Component.h"

namespace engine {

/// A light on a scene object: the sun (directional, shining along the object's forward), a point light at the
/// object, or a spot shining along its forward. Its fields stay readable while it is off.
class Light : public Component {
public:
    LightKind Kind = LightKind::Directional;
    engine::Color Color = engine::Color::White();
    float Intensity = 1.0f;
    float Range = 10.0f;                ///< Metres, point and spot.
    float SpotAngle = 30.0f;            ///< Full cone, degrees.
    uint32_t CullingMask = 0xffffffffu; ///< Bit n set: lights layer n.
    bool Shadows = false;               ///< The sun's shadows; other lights cast none.
    float ShadowStrength = 1.0f;
    /// Its light is already in the scene's ambient: the renderer does not add it again.
    bool Baked = false;

    /// The renderer's view of this light, brought up to date with the object's pose.
    const RenderLight& Description() const;

    void OnActivate() override;
    void OnDeactivate() override;

private:
    mutable RenderLight description;
};

} // namespace engine
