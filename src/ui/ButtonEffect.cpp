/*
 * Gives a control its feedback to touch: a shrink, a light, a glow, a changed alpha scale and a
 * tap sound. OnCreate collects the graphics and materials concerned and works out how far to
 * shrink, and OnFirstFrame finds or builds the tap zone. OnPress then applies the effects, and
 * EffectsOff takes them back after a tap, a toggle change, a leaving pointer or a change of
 * selection. The resting scale is shared between these paths, so selecting a control changes what
 * it returns to.
 */
#include "ui/ButtonEffect.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/graphics/Material.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ui/FlickerEffect.h"
#include "ui/TapZone.h"
#include "ui/UiSounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

COMPONENT(ButtonEffect,
          FIELDS(DisableScale, DisableLight, DisableFlickerAddition, OPTIONAL(replacementTransform), SelectionScaleUp));

namespace {

// Sizes in canvas units over which the shrink eases off: a 70-unit square shrinks most, a 300-unit one hardly.
constexpr float SmallSide = 70.0f;
constexpr float LargeSide = 300.0f;
constexpr float LongAspect = 5.0f;
constexpr float DeepestShrink = 0.9f;
constexpr float ShallowestShrink = 0.99f;

/// The material object a graphic draws with, when it is not the default one.
std::shared_ptr<engine::Material> MaterialOf(const engine::Graphic& graphic) {
    // A material object set on the graphic wins over the named asset, which matters once a press
    // has swapped in a copy.
    if (graphic.MaterialObject()) return graphic.MaterialObject();
    if (graphic.Material.empty()) return nullptr;
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    return assets ? assets->Load<engine::Material>(graphic.Material) : nullptr;
}

// Takes the name by value and lowers the copy, so the match ignores case.
bool NameHasAlphaScale(std::string name) {
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name.find("alphascale") != std::string::npos;
}

} // namespace

// Takes the larger value on each axis: an offset span of 0 by 70 and a size of 300 by 70 give 300
// by 70.
glm::vec2 ButtonEffect::TransformSize(const engine::RectTransform& rect) {
    const glm::vec2 span = rect.OffsetMax() - rect.OffsetMin();
    const glm::vec2 size = rect.Size();
    return {std::max(span.x, size.x), std::max(span.y, size.y)};
}

// Adds up plain local positions as far as the nearest canvas above, whose own position is left
// out. Parents without a RectTransform are skipped, and scale and rotation are not taken into
// account.
glm::vec3 ButtonEffect::TotalLocalPosition(const engine::RectTransform& rect) {
    glm::vec3 total = rect.GetObject().LocalPosition();
    for (engine::Object* above = rect.GetObject().Parent(); above; above = above->Parent()) {
        if (above->GetComponent<engine::Canvas>()) break;
        if (above->GetComponent<engine::RectTransform>()) total += above->LocalPosition();
    }
    return total;
}

TapZone* ButtonEffect::Zone() const {
    return tapZone.Get();
}

void ButtonEffect::OnCreate() {
    // This is the control's one squash: the engine's own would fight it for the scale.
    for (engine::Selectable* control : GetObject().GetComponents<engine::Selectable>())
        control->PressedScale = glm::vec2(1.0f);
    if (auto* own = GetComponent<engine::Button>()) {
        button = engine::Ref<engine::Button>(own);
        // The listener holds a handle instead of a bare pointer, so a tap after this component is
        // gone does nothing.
        engine::Ref<ButtonEffect> self(this);
        own->OnTap.AddListener([self] {
            if (ButtonEffect* alive = self.Get()) alive->EffectsOff();
        });
    }
    if (auto* own = GetComponent<engine::Toggle>()) {
        toggle = engine::Ref<engine::Toggle>(own);
        engine::Ref<ButtonEffect> self(this);
        own->OnValueChanged.AddListener([self] {
            if (ButtonEffect* alive = self.Get()) alive->EffectsOff();
        });
    }
    engine::RectTransform* target =
        replacementTransform ? replacementTransform.Get() : GetComponent<engine::RectTransform>();
    if (!target) return;
    rect = engine::Ref<engine::RectTransform>(target);
    // Scaling happens about the centre; moving the pivot there must not move the control.
    const glm::vec2 shift = target->SizeDelta * (target->Pivot - glm::vec2(0.5f));
    // For a width of 100 and a pivot at 0 the shift is -50; subtracting it moves the anchored
    // position by +50, to where the centre already was.
    target->Pivot = glm::vec2(0.5f);
    target->AnchoredPosition -= shift;
    target->Apply();
    originalScale = target->GetObject().LocalScale();
    // Needs the rect handle set above, and runs before any press can use the ratio.
    CalculateScaleRatio();

    for (engine::Graphic* graphic : target->GetObject().GetComponentsInChildren<engine::Graphic>(true)) {
        if (dynamic_cast<TapZone*>(graphic)) continue;
        FlickerEffect* effect = graphic->GetObject().GetComponent<FlickerEffect>();
        // The flag only forbids adding an effect; one that is already on the graphic is still
        // used.
        if (!effect && !DisableFlickerAddition) effect = graphic->GetObject().AddComponent<FlickerEffect>();
        if (effect) flickers.emplace_back(effect);
        std::shared_ptr<engine::Material> material = MaterialOf(*graphic);
        if (!material) continue;
        if (material->IsKeywordEnabled("_MODE_SDF")) sdfObjects.emplace_back(graphic);
        if (NameHasAlphaScale(material->Name)) {
            // The two lists grow together, so one index names a graphic and its pair of materials.
            // The pair holds the source first and the copy for the pressed state second, so that
            // pressing does not alter the source.
            materialScaleObjects.emplace_back(material, material->Copy());
            alphaScaleObjects.emplace_back(graphic);
        }
    }
}

void ButtonEffect::OnFirstFrame() {
    engine::RectTransform* target = Rect();
    if (!target) return;
    for (TapZone* zone : GetObject().GetComponentsInChildren<TapZone>(true)) {
        // Only a zone on a child object is taken over; one on the control's own object does not
        // count, and a new child is built.
        if (&zone->GetObject() != &GetObject()) {
            tapZone = engine::Ref<TapZone>(zone);
            return;
        }
    }
    engine::Object* zoneObject = engine::World::Current().CreateObject("TapZone", &target->GetObject());
    zoneObject->Layer = target->GetObject().Layer;
    zoneObject->AddComponent<engine::RectTransform>();
    // Keeps a layout group on the control from giving the zone a place among its items.
    zoneObject->AddComponent<engine::LayoutElement>()->IgnoreLayout = true;
    auto* zone = zoneObject->AddComponent<TapZone>();
    zone->SetUpRectTransform();
    tapZone = engine::Ref<TapZone>(zone);
}

void ButtonEffect::CalculateScaleRatio() {
    engine::RectTransform* target = Rect();
    if (!target) return;
    const glm::vec2 size = TransformSize(*target);
    const float side = std::sqrt(size.x * size.y);
    // A height of 0 is replaced by 1 to avoid dividing by zero.
    float aspect = size.x / (size.y == 0 ? 1.0f : size.y);
    // Tall and wide shapes count alike: 0.25 becomes 4. A width of 0 stays 0 and is clamped away
    // below.
    if (aspect > 0 && aspect < 1) aspect = 1 / aspect;
    const float bySide = std::clamp((side - SmallSide) / (LargeSide - SmallSide), 0.0f, 1.0f);
    const float byAspect = std::clamp((aspect - 1) / (LongAspect - 1), 0.0f, 1.0f);
    const float t = std::clamp(bySide + 0.5f * byAspect, 0.0f, 1.0f);
    scaleRatio = DeepestShrink + (ShallowestShrink - DeepestShrink) * t;
}

// A missing button or toggle does not disable the control; one that is present but not
// interactable does.
bool ButtonEffect::Disabled() const {
    if (engine::Button* own = button.Get(); own && !own->IsInteractable()) return true;
    if (engine::Toggle* own = toggle.Get(); own && !own->IsInteractable()) return true;
    return false;
}

void ButtonEffect::OnPress(engine::PointerEvent&) {
    if (Disabled()) return;
    engine::RectTransform* target = Rect();
    if (!DisableScale && target) {
        target->GetObject().SetLocalScale(target->GetObject().LocalScale() * scaleRatio);
        if (TapZone* zone = tapZone.Get()) zone->SetPressed(true, scaleRatio);
    }
    if (!DisableLight)
        for (const engine::Ref<FlickerEffect>& effect : flickers)
            if (FlickerEffect* alive = effect.Get()) alive->FlickerOn(PressedLight);
    for (const engine::Ref<engine::Graphic>& graphic : sdfObjects)
        if (engine::Graphic* alive = graphic.Get())
            if (std::shared_ptr<engine::Material> material = MaterialOf(*alive))
                material->SetFloat("_GlowAmount", PressedGlow);
    for (size_t index = 0; index < alphaScaleObjects.size(); ++index) {
        engine::Graphic* alive = alphaScaleObjects[index].Get();
        if (!alive) continue;
        const std::shared_ptr<engine::Material>& pressed = materialScaleObjects[index].second;
        pressed->SetFloat("_AlphaScale", PressedAlphaScale);
        alive->SetMaterialObject(pressed);
        alive->SetDirty();
    }
}

// Does not ask whether the control is disabled, so one that was disabled while held down still
// returns to its resting look.
void ButtonEffect::EffectsOff() {
    engine::RectTransform* target = Rect();
    if (!DisableScale && target) {
        // Sets the stored scale instead of dividing by the ratio, so repeated presses leave no
        // drift.
        target->GetObject().SetLocalScale(originalScale);
        if (TapZone* zone = tapZone.Get()) zone->SetPressed(false, scaleRatio);
    }
    if (!DisableLight)
        for (const engine::Ref<FlickerEffect>& effect : flickers)
            if (FlickerEffect* alive = effect.Get()) alive->FlickerOff();
    for (const engine::Ref<engine::Graphic>& graphic : sdfObjects)
        if (engine::Graphic* alive = graphic.Get())
            if (std::shared_ptr<engine::Material> material = MaterialOf(*alive))
                material->SetFloat("_GlowAmount", RestingGlow);
    for (size_t index = 0; index < alphaScaleObjects.size(); ++index) {
        engine::Graphic* alive = alphaScaleObjects[index].Get();
        if (!alive) continue;
        const std::shared_ptr<engine::Material>& source = materialScaleObjects[index].first;
        source->SetFloat("_AlphaScale", 1.0f);
        alive->SetMaterialObject(source);
        alive->SetDirty();
    }
}

// Changes the resting scale first, as EffectsOff is what applies it. Deselecting rests at 1,
// whatever scale the control was created with; with DisableScale set, the visible scale does not
// change.
void ButtonEffect::SetSelection(bool selected) {
    originalScale = selected ? glm::vec3(SelectionScaleUp) : glm::vec3(1.0f);
    EffectsOff();
}

// Handles the sound only; the look is reset by the listeners added in OnCreate.
void ButtonEffect::OnTap(engine::PointerEvent&) {
    engine::AudioSystem* audio = engine::World::Current().Get<engine::AudioSystem>();
    if (!audio) return;
    // A control whose click plays a sound of its own does not also click.
    if (std::abs(engine::Time::FrameCount() - audio->LatestSoundFrame()) <= OwnSoundFrames) return;
    ui::sounds::Play("TapDown");
}

// A pointer that leaves may never complete a tap, so the pressed look has to be undone here as
// well.
void ButtonEffect::OnLeave(engine::PointerEvent&) {
    EffectsOff();
}
