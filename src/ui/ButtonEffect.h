#pragma once

#include "engine/canvas/PointerEvents.h"
#include "engine/canvas/RectTransform.h"
#include "engine/scene/Component.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Button;
class Graphic;
class Material;
class Toggle;
} // namespace engine
class FlickerEffect;
class TapZone;

/// The one press feedback of every control: while a finger is down it shrinks a little (small square controls
/// most), lights up, deepens the glow of distance-field text and raises the alpha scale of alpha-scaled graphics;
/// a tap clicks. An invisible `TapZone` behind it keeps the touch area at full size.
class ButtonEffect : public engine::Component, public engine::PointerHandler, public engine::ResizeHandler {
public:
    bool DisableScale = false;
    bool DisableLight = false;
    /// Do not add a `FlickerEffect` to graphics that lack one.
    bool DisableFlickerAddition = false;
    /// The rectangle to scale instead of the component's own. Optional.
    engine::Ref<engine::RectTransform> replacementTransform;
    /// Resting scale of a selected control.
    float SelectionScaleUp = 1;
    /// Factor of the shrink on press; worked out from the size at creation and on resize.
    float scaleRatio = 0.98f;

    /// Frames within which a sound of the control's own click keeps the tap from clicking too.
    static constexpr int64_t OwnSoundFrames = 5;
    static constexpr float PressedLight = 0.2f;
    static constexpr float RestingGlow = 0.5f;
    static constexpr float PressedGlow = 0.25f;
    static constexpr float PressedAlphaScale = 1.5f;

    void SetSelection(bool selected);
    /// Ends the press feedback: rest scale, light off, glow and alpha scale back.
    void EffectsOff();
    void CalculateScaleRatio();
    /// Per axis the larger of the offset span and the rectangle's size.
    static glm::vec2 TransformSize(const engine::RectTransform& rect);
    /// The rectangle's local position plus those of the rectangles above it, up to the nearest canvas.
    static glm::vec3 TotalLocalPosition(const engine::RectTransform& rect);

    float ScaleRatio() const { return scaleRatio; }
    TapZone* Zone() const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnResize() override { CalculateScaleRatio(); }
    void OnPress(engine::PointerEvent& pointer) override;
    void OnTap(engine::PointerEvent& pointer) override;
    void OnLeave(engine::PointerEvent& pointer) override;

private:
    engine::RectTransform* Rect() const { return rect.Get(); }
    bool Disabled() const;

    engine::Ref<engine::RectTransform> rect;
    engine::Ref<TapZone> tapZone;
    std::vector<engine::Ref<FlickerEffect>> flickers;
    std::vector<engine::Ref<engine::Graphic>> sdfObjects;
    std::vector<engine::Ref<engine::Graphic>> alphaScaleObjects;
    std::vector<std::pair<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>>> materialScaleObjects;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Toggle> toggle;
    glm::vec3 originalScale{1.0f};
};
