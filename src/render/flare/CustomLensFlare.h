#pragma once

#include "engine/assets/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
} // namespace engine

/// One element of a lens flare: a sprite placed on the line from the source through the view's centre.
struct CustomLensFlareData {
    engine::Ref<engine::MeshRenderer> SpriteRenderer;
    engine::Ref<engine::Object> SRTrns; ///< The sprite's object, taken on activation.
    engine::Color Color = engine::Color::White();
    float Size = 1.0f;
    float CounterScale = 0.0f;  ///< 0: fixed world size; 1: keeps its size on screen at any distance.
    float Position = 0.0f;      ///< Along the line from the source (0) through the view's centre.
    float DirectionFade = 1.0f; ///< 0..1: how much seeing the source from the side fades this element.
};

/// The lens flare of a bright source (sun, stadium lamp, neon): sprites between the source and the view that fade
/// in and out as the source enters the view, goes behind something on the blocking layers, moves far away or is
/// seen from the side; it can also pulse the source's glowing material.
class CustomLensFlare : public engine::Component {
public:
    float NormalCameraDistance = 70.0f;      ///< Metres at which elements have their authored size.
    float OverrideMaxCameraDistance = -1.0f; ///< Metres beyond which it is gone; 0 or less: the camera's far plane.
    float FadeOutAngle = 90.0f;              ///< Degrees off the source's forward at which it is gone.
    float FadeTime = 0.3f;                   ///< Seconds over which it fades in and out.
    bool EmissionAnimationEnabled = false;
    engine::Gradient EmissionAnimation;
    float EmissionAnimationTime = 1.0f;                        ///< Seconds a pulse.
    engine::Asset<engine::Material> EmissionAnimationMaterial; ///< Optional; receives "_Emissive".
    std::vector<CustomLensFlareData> Flares;
    std::vector<std::string> BlockingLayers; ///< Layers whose colliders hide the source.

    float visibility = 0.0f;
    float visibilitySpeed = 0.0f;
    float prevVisibility = 0.0f;
    /// What the camera saw of the source when it last changed: out of sight (off screen or too far), in view, or on
    /// screen behind something on a blocking layer.
    enum class Sight { Away, InView, Hidden };
    Sight sight = Sight::Away;
    bool REnabled = false; ///< The element sprites are switched on.

    void OnActivate() override;
    void OnFrame() override;

private:
    float Emission() const;
    uint32_t BlockingMask() const;
    void ShowElements(bool show);
};
